// Pictures of the journal entry editor, new and filled (a photo, a video, a
// voice note, a drawing, tags, a place and a mood), its preview, wide and
// narrow; and each kind of quick add.

#include "core/detach.h"
#include "data/journal_store.h"
#include "gallery.h"
#include "journal/journal_editor.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_add_screen.h"
#include "scene_services.h"
#include "widgets/navigator.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace zelmo {

namespace {

// Puts a blank page at the bottom of the navigator, so the editor or quick-add screen pushed by
// the callers opens above another page. The services become the window's child and are deleted
// with it.
Navigator *navigatorIn(QWidget *window, QObject *held)
{
    held->setParent(window);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new QWidget);
    return navigator;
}

// Draws a flat colour with a lighter disc and returns the path of the file. The format is given
// outright because Qt would otherwise go by the file's ending, and some names passed here end in
// .mp4 or .m4a.
QString picture(const QString &folder, const QString &name, QColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(colour.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(220, 80), 50, 50);
    // The painter must let go of the image before it is saved.
    painter.end();
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// Adds the attachments first, because the entry stores what addMedia returns, then saves the entry
// and hands back the store's own pointer to it. The result is null if the journal's list is empty.
JournalEntryPtr filledEntry(SceneServices *held)
{
    JournalStore &journal = *held->services.journal;
    const QString folder = held->dir.path();
    QList<JournalMedia> media;
    // The file is the name on disk, and the name is what the attachment is called in the journal.
    // They differ for the drawing and the voice note, whose long names include a date and time.
    const struct {
        const char *file;
        const char *kind;
        const char *name;
        QColor colour;
    } files[] = {
        {"beach.png", "photo", "beach.png", QColor(QRgb(0xff3b82f6))},
        {"sunset.png", "photo", "sunset.png", QColor(QRgb(0xfff97316))},
        {"waves.mp4", "video", "waves.mp4", QColor(QRgb(0xff111827))},
        {"sketch.png", "drawing", "Handwriting 14 Mar 9:40 AM.png", QColor(QRgb(0xfffffcf5))},
        {"voice.m4a", "audio", "Voice note 14 Mar 9:05 PM.m4a", QColor(QRgb(0xff000000))},
    };
    for (const auto &f : files) {
        const QString path = picture(folder, QString::fromLatin1(f.file), f.colour);
        // Each attachment is waited for before the next is started, so the list keeps the table's
        // order.
        QCoro::Task<JournalMedia> add = journal.addMedia(path, QString::fromLatin1(f.kind), QString::fromUtf8(f.name));
        media.append(QCoro::waitFor(add));
    }
    JournalEntry entry(QStringLiteral("scene-entry"));
    entry.title = QStringLiteral("A day at the sea");
    entry.body = QStringLiteral("## Morning\nWalked along the **beach** before breakfast.\n\n- shells\n- a heron\n\n"
                                "> The tide waits for no one.");
    entry.date = QDateTime(QDate(2026, 3, 14), QTime(9, 40));
    entry.created = entry.date;
    entry.mood = 4;
    entry.bookmarked = true;
    entry.place = QStringLiteral("Brighton, the pier");
    entry.tags = {QStringLiteral("trip"), QStringLiteral("sea")};
    entry.media = media;
    QCoro::Task<> save = journal.save(entry);
    // The entry has to be stored before entries() is read on the next line.
    QCoro::waitFor(save);
    return journal.entries().value(0);
}

// Returns the editor rather than the navigator so that a caller can still change it, as
// previewEditor does. The builders then look the navigator up in the window.
JournalEditor *editorIn(QWidget *window, bool filled)
{
    auto *held = new SceneServices;
    Navigator *navigator = navigatorIn(window, held);
    JournalEditor::Options options;
    // A null entry opens the editor for a new one, which then has the initial date to go by.
    // Filling the journal comes before the editor is built, so the entry already exists in the
    // store.
    options.entry = filled ? filledEntry(held) : nullptr;
    options.initialDate = QDateTime(QDate(2026, 3, 14), QTime(9, 40));
    auto *editor = new JournalEditor(*held->services.journal, held->services.data->clock(), std::move(options));
    navigator->push(editor);
    return editor;
}

QWidget *newEditor(QWidget *window)
{
    editorIn(window, false);
    return window->findChild<Navigator *>();
}

QWidget *filledEditor(QWidget *window)
{
    editorIn(window, true);
    return window->findChild<Navigator *>();
}

// Switches to the preview once the filled editor is already on the navigator.
QWidget *previewEditor(QWidget *window)
{
    editorIn(window, true)->setPreview(true);
    return window->findChild<Navigator *>();
}

// A quick-add request of a kind, over the scene's services.
class QuickScene : public SceneServices {
public:
    // A member rather than a local of the builder, so it still exists while the screen is shown
    // after the builder has returned.
    QuickAddController quickAdd;
};

// Makes a builder for one kind. The lambda keeps just the pointer, not a copy of the text, so kind
// must outlive it; the callers pass string literals, which do.
std::function<QWidget *(QWidget *)> quick(const char *kind)
{
    return [kind](QWidget *window) -> QWidget * {
        auto *held = new QuickScene;
        Navigator *navigator = navigatorIn(window, held);
        // The request is made before the screen is built, so the controller is already set to the
        // wanted kind when the screen receives it.
        held->quickAdd.request(QString::fromLatin1(kind));
        AppServices &s = held->services;
        navigator->push(new QuickAddScreen(held->quickAdd, {*s.data, *s.habits, *s.money, *s.journal, *s.sound, {}}));
        return navigator;
    };
}

} // namespace

// The new, filled and preview editors each come in a wide and a narrow size. The filled ones are
// taller than the new ones to make room for the text and attachments.
QList<Scene> journalEditorScenes()
{
    QList<Scene> scenes{
        {QStringLiteral("journal-editor-new-wide"), 1280, 820, newEditor, {}},
        {QStringLiteral("journal-editor-new-narrow"), 400, 820, newEditor, {}},
        {QStringLiteral("journal-editor-filled-wide"), 1280, 900, filledEditor, {}},
        {QStringLiteral("journal-editor-filled-narrow"), 400, 1000, filledEditor, {}},
        {QStringLiteral("journal-editor-preview-wide"), 1280, 900, previewEditor, {}},
        {QStringLiteral("journal-editor-preview-narrow"), 400, 1000, previewEditor, {}},
    };
    // Adds one picture per kind, named after it, such as quick-add-task.
    for (const char *kind : {"task", "reminder", "expense", "income", "journal", "habit"})
        scenes.append({QStringLiteral("quick-add-%1").arg(QLatin1String(kind)), 720, 820, quick(kind), {}});
    return scenes;
}

} // namespace zelmo
