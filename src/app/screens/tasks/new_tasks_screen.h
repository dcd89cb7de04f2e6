#pragma once

#include "data/task_when.h"
#include "widgets/form_page.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zelmo {

class DataStore;
class FilledButton;
class IconButton;
class NewTaskLine;
class PriorityChips;
class SettingsService;
class SheetAppBar;
class WhenBar;

// "New tasks": a list of lines, one task each, typed one after another or
// pasted in one go, each with its own day, time, reminder and priority. The
// tool bar under the list acts on the active line. Add writes every filled
// line in one transaction; a failed write keeps the page and its lines and
// tells why in the message bar.
class NewTasksScreen : public FormPage {
    Q_OBJECT
public:
    // From this width on the page opens as a form in the middle of the window.
    static constexpr int sheetFrom = 700;
    static constexpr int sheetMaxWidth = 560;
    static constexpr int scrollMs = 200;

    NewTasksScreen(DataStore &data, SettingsService &settings, std::optional<QDate> day = std::nullopt,
                   QWidget *parent = nullptr);

    std::optional<QDate> day() const { return m_day; }

    QList<NewTaskLine *> lines() const { return m_lines; }
    NewTaskLine *active() const { return m_active; }
    // The lines with a title (more than blanks).
    int count() const;
    bool isSaving() const { return isBusy(); }

    // Moves on from the active line: back into it while it is empty, else
    // to the empty line after it, else to a new line on the same day
    // (without its time, reminder or priority).
    void next();
    // Makes the line active; once shown, it takes the focus and scrolls to
    // the middle of the list.
    void goTo(NewTaskLine *line);
    // Takes the line out; the only line is cleared instead.
    void remove(NewTaskLine *line);
    // What leaving asks while lines are typed.
    static Question discardQuestion(int count);

    SheetAppBar *appBar() const { return sheetBar(); }
    QScrollArea *listArea() const { return scrollArea(); }
    WhenBar *whenBar() const { return m_whenBar; }
    PriorityChips *priorityChips() const { return m_priorityChips; }
    IconButton *remindButton() const { return m_remind; }
    IconButton *hideKeyboardButton() const { return m_hideKeyboard; }
    FilledButton *nextButton() const { return m_next; }

    // Opens the page from a control's window: a form sheet on a wide window,
    // a full page otherwise. Completes with the ids of the tasks added, in
    // line order; empty when it was left without adding.
    static QCoro::Task<QStringList> show(QWidget *context, DataStore &data, SettingsService &settings,
                                         std::optional<QDate> day = std::nullopt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool canSave() const override { return count() >= 1; }
    // Adds the filled lines, in order, a millisecond apart; the form closes
    // with their ids.
    QCoro::Task<> write() override;
    QVariant savedResult() const override { return m_added; }
    bool isDirty() const override { return count() > 0; }
    Question discardQuestion() const override { return discardQuestion(count()); }
    void busyChanged() override { refresh(); }

private:
    QWidget *buildTools();
    NewTaskLine *insertLine(int index, const TaskWhen &when);
    void changed(NewTaskLine *line, const QString &text);
    void activate(NewTaskLine *line);
    void chainTabs();
    void refresh();
    void refreshTools();
    void fitTools();
    void scrollTo(NewTaskLine *line);

    DataStore &m_data;
    [[maybe_unused]] SettingsService &m_settings;
    std::optional<QDate> m_day;
    QList<NewTaskLine *> m_lines;
    NewTaskLine *m_active = nullptr;
    QStringList m_added;
    bool m_changing = false;
    bool m_focused = false;

    QVBoxLayout *m_linesLayout = nullptr;
    QScrollArea *m_toolsArea = nullptr;
    QWidget *m_tools = nullptr;
    WhenBar *m_whenBar = nullptr;
    PriorityChips *m_priorityChips = nullptr;
    IconButton *m_remind = nullptr;
    IconButton *m_hideKeyboard = nullptr;
    FilledButton *m_next = nullptr;
};

inline QCoro::Task<QStringList> showNewTasks(QWidget *context, DataStore &data, SettingsService &settings,
                                             std::optional<QDate> day = std::nullopt)
{
    return NewTasksScreen::show(context, data, settings, day);
}

} // namespace zelmo
