#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zelmo {

class Look;
class ManualUiClock;

// One picture of the gallery: a builder of the scene and the size it is
// rendered at. step() runs after the scene is shown, to bring animations to
// the moment the picture shows.
struct Scene {
    QString name;
    int width;
    int height;
    std::function<QWidget *(QWidget *window)> build;
    std::function<void(ManualUiClock &clock, QWidget *scene)> step;
};

QList<Scene> galleryScenes();
// The journal's set-up, its cover and PIN page, and its home.
QList<Scene> journalGateScenes();
// The home shell and the licence page.
QList<Scene> shellScenes();
// A page with a long list and the set-up screen.
QList<Scene> pageScenes();
// The party popper and the burst at fixed moments.
QList<Scene> effectScenes();
// The keyboard's focus on a button, a field and a row; a tool tip.
QList<Scene> focusScenes();
// The task choosers and the task editor.
QList<Scene> taskScenes();
// The task rows and cards: each kind of row, a fresh one glowing, swipes.
QList<Scene> taskRowScenes();
// The add button unfolded, folded and pressed.
QList<Scene> addButtonScenes();
// The entry of new tasks, wide and narrow.
QList<Scene> newTaskScenes();
// The tasks page, empty and filled, under each filter.
QList<Scene> tasksPageScenes();
// The lock screen in each mode, the PIN and recovery dialogs, the PIN offer
// and the security section.
QList<Scene> lockScenes();
// The expense form, recurring entries and categories with budgets.
QList<Scene> moneyScenes();
// The money page for each period, entering and at rest, a picked bar.
QList<Scene> moneyPageScenes();
// The reminder sound page, wide and narrow, and with the keyboard's focus.
QList<Scene> reminderToneScenes();
// The calendar page.
QList<Scene> calendarScenes();
// The Today page's progress and recap cards.
QList<Scene> todayCardScenes();
// The Today page.
QList<Scene> dashboardScenes();
// The settings page, its dialog, the help page, the wait page and the
// spinner.
QList<Scene> settingsScenes();
// The habits page, the habit form and a habit's page.
QList<Scene> habitScenes();
// The money charts at rest, part of the way in and with a picked bar.
QList<Scene> chartScenes();
// The notes and files pages, the note editor, a file's info sheet, a drop.
QList<Scene> vaultScenes();
// The Google account's face at three sizes.
QList<Scene> accountFaceScenes();
// The Google Sheets page in each of its states.
QList<Scene> sheetsScenes();
// The update card wide and narrow, its download's dialog, the update row.
QList<Scene> updateScenes();
// The search page before anything is typed, with results of every kind and
// with none, wide and narrow.
QList<Scene> searchScenes();
// The journal's settings page and lock choices; the journal's PDF, cover and
// a page.
QList<Scene> journalScenes();
// The drawing pad with strokes, the voice recorder recording and in its error
// view, and the journal's tiles and voice chips of every kind.
QList<Scene> journalMediaScenes();
// The journal entry editor new, filled and in preview; each kind of quick
// add.
QList<Scene> journalEditorScenes();

} // namespace zelmo
