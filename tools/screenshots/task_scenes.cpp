// Pictures of the task choosers and the task editor: the when bar in each of
// its selections with the priority chips, the day and time pickers, and the
// editor wide (a dialog) and narrow (a sheet), also after a failed save.

#include "core/detach.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "gallery.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/task_editor.h"
#include "screens/tasks/when_bar.h"
#include "widgets/aurora_background.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/grouped_list.h"
#include "widgets/message_bar.h"
#include "widgets/navigator.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/time_picker.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A Saturday morning, held still.
const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// Counts days from the held date, not from the real one: on(1, 9, 0) is 15 March 2026 at 9:00, and
// on(-1, 18, 0) is 13 March at 18:00.
QDateTime on(int dayOffset, int hour, int minute)
{
    return localDateTime(sceneNow.date().addDays(dayOffset), QTime(hour, minute));
}

// A data store on a folder of its own holding one task, kept until the
// picture's window goes (after the screens made with it).
class TaskServices : public QObject {
public:
    // The clock is set before the store is built on it, so the store works with the scene's time
    // from its first call.
    explicit TaskServices(bool failing = false) : clock(sceneNow)
    {
        data = std::make_unique<DataStore>(clock);
        QCoro::Task<> open = data->init(dir.path());
        QCoro::waitFor(open);
        Task task(QStringLiteral("t1"), QStringLiteral("Renew the passport before the trip to Lisbon"));
        task.description = QStringLiteral("Photos from the shop on the corner; the old passport goes with it.");
        task.due = on(1, 9, 0);
        task.remind = true;
        task.repeat = QStringLiteral("none");
        task.priority = Task::High;
        task.tags = {QStringLiteral("travel"), QStringLiteral("papers")};
        task.checklist = {ChecklistItem(QStringLiteral("Two photos"), true),
                          ChecklistItem(QStringLiteral("Fill in the form online")),
                          ChecklistItem(QStringLiteral("Book the appointment"))};
        QCoro::Task<> save = data->saveTask(task);
        QCoro::waitFor(save);
        // The triggers come after the sample task is saved; set earlier, they would have stopped
        // that save too and left the editor without a task.
        if (failing) {
            // Every later save fails, as on a full disk.
            for (const char *event : {"INSERT", "UPDATE"}) {
                // A single arg fills both places marked %1, giving fail_INSERT BEFORE INSERT and
                // then fail_UPDATE BEFORE UPDATE. Both are needed, as a save may reach the table
                // by either statement. RAISE(ABORT) undoes the statement and hands its message
                // back as the error.
                QCoro::Task<qint64> block = data->db().execute(
                    QStringLiteral(
                        "CREATE TRIGGER fail_%1 BEFORE %1 ON tasks BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(QLatin1String(event)));
                QCoro::waitFor(block);
            }
        }
    }
    ~TaskServices() override = default;

    // Members are destroyed from the last to the first, so the store goes before the clock it
    // refers to and the folder it has open.
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<DataStore> data;
};

Navigator *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new AuroraBackground(nullptr));
    return navigator;
}

QWidget *editorOver(QWidget *window, bool failing)
{
    Navigator *navigator = navigatorIn(window);
    auto *held = new TaskServices(failing);
    held->setParent(window);
    // Detached, because the editor has to stay open when this function returns. The store always
    // holds its one sample task here, which first() relies on.
    detach(showTaskEditor(navigator, *held->data, held->data->tasks().first()));
    return navigator;
}

QWidget *editor(QWidget *window)
{
    return editorOver(window, false);
}

QWidget *failingEditor(QWidget *window)
{
    return editorOver(window, true);
}

// Needs a scene from failingEditor: the editor must be open and its store must refuse the save.
void failSave(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    auto *editorForm = scene->findChild<TaskEditor *>();
    editorForm->appBar()->saveButton()->click();
    // The outcome of the save arrives through real events, which are given up to 50 rounds. The
    // loop stops as soon as the message bar exists, looked for in the whole window because it need
    // not lie inside the editor.
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (editorForm->window()->findChild<MessageBar *>())
            break;
    }
    // Moves the clock only once the bar is there, so that its entrance has time to run.
    clock.advance(400);
}

// The keyboard's focus on the High chip, reached by Tab from the title.
void tabToHigh(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(600);
    // The window isn't shown on a screen, so it is made active by hand; otherwise no widget would
    // have the focus and the loop below would end at once.
    QApplication::setActiveWindow(scene->window());
    auto *form = scene->findChild<TaskEditor *>();
    // Each Tab goes to whichever widget has the focus at that moment, as the focus moves on with
    // each press. The loop ends at the last priority chip, when the focus is lost, or after 40
    // presses, so a broken tab order can't hang the run.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == form->priorityChips()->chips().last())
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    clock.advance(500);
}

// One card per selection of the when bar, each with a caption.
QWidget *whenBars(QWidget *window)
{
    auto *held = new TaskServices;
    auto *page = new AuroraBackground(nullptr, window);
    page->setGeometry(window->rect());
    // Handed over after the page, so the bars are deleted before the clock they were given.
    held->setParent(window);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    // The times are measured against the held 10:15, so today at 9 AM is already 75 minutes past,
    // while in five days means 19 March at 13:00. The order matters to focusLastChip, which picks
    // a bar by its place.
    const struct {
        const char *caption;
        TaskWhen when;
    } cases[] = {
        {"No date", TaskWhen()},
        {"Today at 9 AM", TaskWhen(on(0, 9, 0), true)},
        {"Today at 9:30 AM", TaskWhen(on(0, 9, 30), true)},
        {"Tomorrow, all day", TaskWhen(TaskWhen::endOf(sceneNow.date().addDays(1)))},
        {"Yesterday at 6 PM", TaskWhen(on(-1, 18, 0), true)},
        {"In five days at 1 PM", TaskWhen(on(5, 13, 0), true)},
    };
    for (const auto &c : cases) {
        auto *card = new GroupedList;
        card->setHeader(QString::fromLatin1(c.caption));
        card->addRow(new WhenBar(held->clock, c.when));
        layout->addWidget(card);
    }
    // Takes up the height left over, so the cards stay together at the top instead of spreading
    // out.
    layout->addStretch();
    return page;
}

QWidget *priorityChips(QWidget *window)
{
    auto *page = new AuroraBackground(nullptr, window);
    page->setGeometry(window->rect());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 16);
    auto *priorities = new GroupedList;
    priorities->setHeader(QStringLiteral("Priority: none, low, med, high"));
    // One set of chips for each priority, with that one selected. focusHigh counts on this order.
    for (int code : {Task::NoPriority, Task::Low, Task::Medium, Task::High})
        priorities->addRow(new ChipRow({new PriorityChips(code)}, QMargins(12, 6, 12, 6)));
    layout->addWidget(priorities);
    layout->addStretch();
    return page;
}

void focusHigh(ManualUiClock &clock, QWidget *scene)
{
    QApplication::setActiveWindow(scene->window());
    const QList<PriorityChips *> chips = scene->findChildren<PriorityChips *>();
    // Place 1 is the set with Low selected, so the focus lands on a chip that isn't the selected
    // one and the two looks can be told apart. The scene must hold at least two sets.
    chips.value(1)->chips().last()->setFocus(Qt::TabFocusReason);
    clock.advance(500);
}

void focusLastChip(ManualUiClock &clock, QWidget *scene)
{
    QApplication::setActiveWindow(scene->window());
    // Place 2 is the third card, today at 9:30 AM. With fewer bars value() gives null, and the
    // focus is left alone.
    auto *bar = scene->findChildren<WhenBar *>().value(2);
    if (bar)
        bar->timeChips().last()->setFocus(Qt::TabFocusReason);
    clock.advance(500);
}

QWidget *dayPicker(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    // The dates passed are 17 March, 13 March and 1 January 2100, so the first lies between the
    // other two. The pick is detached because nobody waits for its answer: the picture wants the
    // picker still open.
    detach(DayPicker::pick(*navigator, sceneNow.date().addDays(3), sceneNow.date().addDays(-1), QDate(2100, 1, 1)));
    return navigator;
}

QWidget *timePicker(QWidget *window)
{
    Navigator *navigator = navigatorIn(window);
    detach(TimePicker::pick(*navigator, QTime(11, 0)));
    return navigator;
}

} // namespace

QList<Scene> taskScenes()
{
    // Steps fit only certain builders: failSave and tabToHigh look for a TaskEditor, focusHigh for
    // sets of priority chips and focusLastChip for when bars.
    return {
        {QStringLiteral("task-editor-wide"), 1100, 820, editor, {}},
        {QStringLiteral("task-editor-narrow"), 420, 820, editor, {}},
        {QStringLiteral("task-editor-save-failed"), 420, 820, failingEditor, failSave},
        {QStringLiteral("task-editor-save-failed-wide"), 1100, 820, failingEditor, failSave},
        {QStringLiteral("task-editor-keyboard"), 420, 600, editor, tabToHigh},
        {QStringLiteral("when-bar"), 560, 900, whenBars, {}},
        // Narrow: the rows scroll sideways, to the chip with the focus.
        {QStringLiteral("when-bar-narrow"), 330, 900, whenBars, focusLastChip},
        {QStringLiteral("priority-chips"), 420, 300, priorityChips, focusHigh},
        {QStringLiteral("day-picker"), 700, 600, dayPicker, {}},
        {QStringLiteral("time-picker"), 700, 500, timePicker, {}},
    };
}

} // namespace zelmo
