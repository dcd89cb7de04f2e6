/*
 * Runs the whole tasks page inside a rig with its services, at a fixed moment handed to the page.
 * Tests mostly save tasks first and then open the page, and compare its cards and filter chips as
 * short strings. Later changes come through the store, the settings, the chips or the sheet for
 * new tasks, and they show only after the rig has settled or its clock has moved. Several tests
 * compare pointers to tell a kept row or set of new tasks from a replaced one.
 */
#include "core/detach.h"
#include "data/data_store.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/new_task_line.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/tasks_screen.h"
#include "services/settings_service.h"
#include "widgets/check_circle.h"
#include "widgets/choice_chip.h"
#include "widgets/empty_state.h"
#include "widgets/overlay.h"
#include "widgets/text_view.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// 10 March 2026, 10:00. It is passed to the page as well, so "today" and "overdue" do not depend
// on the day the tests run.
const QDateTime now(QDate(2026, 3, 10), QTime(10, 0));

// The id is "id-" plus the title, so titles must differ within a test, and a row can be looked up
// as "id-Morrow".
Task makeTask(const QString &title, std::optional<QDateTime> due, bool done = false, int priority = Task::NoPriority)
{
    Task task(QStringLiteral("id-") + title, title);
    task.due = due;
    task.done = done;
    task.priority = priority;
    task.created = now.addDays(-1);
    return task;
}

} // namespace

// Each test gets a fresh rig, and with it its own store and settings.
class TasksScreenTest : public ::testing::Test {
protected:
    TasksScreen *page() { return rig.open<TasksScreen>(HomePage::tasks, now); }
    void save(QList<Task> tasks) { rig.saveTasks(std::move(tasks)); }

    // Each card's header and its titles, top to bottom.
    static QStringList cards(TasksScreen *screen)
    {
        // A card becomes "today: Noon", with several titles joined by commas. One without a header
        // starts with the colon, as in ": Late,Noon". Headers are put in lower case, so their
        // capitals are not checked here.
        QStringList out;
        for (const TaskList::Section &section : screen->taskList()->sections()) {
            QStringList titles;
            for (const TaskPtr &task : section.tasks)
                titles << task->title;
            out << section.header.toLower() + QStringLiteral(": ") + titles.join(',');
        }
        return out;
    }

    static QStringList chipLabels(TasksScreen *screen)
    {
        // Two spaces separate a label from its number, as in "Open  5"; a chip without a number
        // gives the label alone.
        QStringList out;
        for (ChoiceChip *chip : screen->chips())
            out << (chip->badge().isEmpty() ? chip->label() : chip->label() + QStringLiteral("  ") + chip->badge());
        return out;
    }

    // Null when no overlay is open or the top one does not hold the sheet, so it also serves to
    // see that the sheet has closed.
    NewTasksScreen *entry() const
    {
        if (Overlay *overlay = rig.navigator->topOverlay())
            return overlay->findChild<NewTasksScreen *>();
        return nullptr;
    }

    ShellRig rig;
};

// The empty text belongs to the chosen filter and has to change with it, even though the list is
// empty both times.
TEST_F(TasksScreenTest, WithoutTasksItSaysSoAndNoChipShowsANumber)
{
    TasksScreen *screen = page();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->summary(), QStringLiteral("Nothing due today."));
    EXPECT_EQ(chipLabels(screen), QStringList({"Open", "Today", "Upcoming", "Overdue", "Done", "All"}));
    // The strip keeps 8 px between its chips.
    for (int i = 1; i < screen->chips().size(); ++i)
        EXPECT_EQ(screen->chips()[i]->x() - screen->chips()[i - 1]->geometry().right() - 1, 8) << i;
    ASSERT_NE(screen->emptyState(), nullptr);
    EXPECT_EQ(screen->emptyState()->titleView()->text(), QStringLiteral("Nothing to do"));
    EXPECT_TRUE(screen->taskList()->sections().isEmpty());
    QTest::mouseClick(screen->chips()[TaskFilter::Overdue], Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(screen->filter(), TaskFilter::Overdue);
    EXPECT_EQ(screen->emptyState()->titleView()->text(), QStringLiteral("Nothing is overdue"));
}

TEST_F(TasksScreenTest, TheTimeOrderGroupsOpenAndAllButNoOtherFilter)
{
    // Relative to 10:00 on the 10th: Late was due at 08:00, Noon is due at 12:00, Morrow on the
    // 11th, Week on the 17th, and Finished was due on the 7th. Each falls into a different group.
    save({makeTask("Late", now.addSecs(-7200)), makeTask("Noon", now.addSecs(7200)), makeTask("Morrow", now.addDays(1)),
          makeTask("Week", now.addDays(7)), makeTask("Someday", std::nullopt),
          makeTask("Finished", now.addDays(-3), true)});
    TasksScreen *screen = page();
    // Late counts twice: it is due today and already overdue. Finished is left out of the five
    // open ones, and All shows no number.
    EXPECT_EQ(screen->summary(), QStringLiteral("2 to do today. One is overdue."));
    EXPECT_EQ(chipLabels(screen), QStringList({"Open  5", "Today  2", "Upcoming  2", "Overdue  1", "Done  1", "All"}));
    EXPECT_EQ(cards(screen),
              QStringList({"overdue: Late", "today: Noon", "tomorrow: Morrow", "later: Week", "no date: Someday"}));
    screen->setFilter(TaskFilter::All);
    EXPECT_EQ(cards(screen).last(), QStringLiteral("done: Finished"));
    EXPECT_EQ(cards(screen).size(), 6);
    // Every task here is due today, so the overdue one and the later one share a single card
    // without a header.
    screen->setFilter(TaskFilter::Today);
    EXPECT_EQ(cards(screen), QStringList({": Late,Noon"}));
    EXPECT_EQ(screen->emptyState(), nullptr);
}

TEST_F(TasksScreenTest, TheSortMenuStoresTheOrderAndThePageFollowsTheSettings)
{
    // Chosen so that the orders disagree: by time "b low" comes first, by priority and by name "a
    // high" does.
    save({makeTask("b low", now.addDays(1), false, Task::Low), makeTask("a high", now.addDays(3), false, Task::High)});
    TasksScreen *screen = page();
    EXPECT_EQ(screen->sortButton()->text(), QStringLiteral("Time"));
    EXPECT_EQ(cards(screen), QStringList({"tomorrow: b low", "later: a high"}));
    QAction *priority = screen->sortMenu()->actions().at(1);
    EXPECT_EQ(priority->text(), QStringLiteral("Priority"));
    priority->trigger();
    rig.settle();
    EXPECT_EQ(rig.services.settings->get(SettingKeys::tasksOrder), QStringLiteral("priority"));
    EXPECT_EQ(cards(screen), QStringList({": a high,b low"}));
    EXPECT_TRUE(priority->isChecked());
    EXPECT_EQ(screen->sortButton()->text(), QStringLiteral("Priority"));

    // Changed in the settings, not through the menu, so the page has to notice it by itself.
    runTask(rig.services.settings->set(QStringLiteral("tasks.order"), QStringLiteral("name")));
    rig.settle();
    EXPECT_EQ(screen->order(), TaskOrder::Name);
    // The same cards as by priority, so it is the check of order() that tells the two apart.
    EXPECT_EQ(cards(screen), QStringList({": a high,b low"}));
    EXPECT_EQ(screen->filter(), TaskFilter::Open) << "the filter stays";
    // An unknown value must not leave the last order standing: the page returns to the order by
    // time, with its groups.
    runTask(rig.services.settings->set(QStringLiteral("tasks.order"), QStringLiteral("nonsense")));
    rig.settle();
    EXPECT_EQ(cards(screen), QStringList({"tomorrow: b low", "later: a high"}));
}

// The menu has to open with Return as well as with Space, and closing it must leave the settings
// untouched.
TEST_F(TasksScreenTest, TheKeyboardReachesTheSortMenuAndTheChips)
{
    TasksScreen *screen = page();
    EXPECT_EQ(screen->sortButton()->accessibleName(), QStringLiteral("Sort tasks"));
    EXPECT_EQ(screen->sortButton()->focusPolicy(), Qt::StrongFocus);
    screen->sortButton()->setFocus();
    QTest::keyClick(screen->sortButton(), Qt::Key_Return);
    EXPECT_TRUE(screen->sortMenu()->isVisible());
    EXPECT_EQ(screen->sortMenu()->activeAction(), screen->sortMenu()->actions().first()) << "the chosen order";
    for (QAction *action : screen->sortMenu()->actions())
        EXPECT_EQ(screen->sortMenu()->actionGeometry(action).height(), 48) << action->text().toStdString();
    QTest::keyClick(screen->sortMenu(), Qt::Key_Escape);
    EXPECT_FALSE(screen->sortMenu()->isVisible());
    QTest::keyClick(screen->sortButton(), Qt::Key_Space);
    EXPECT_TRUE(screen->sortMenu()->isVisible());
    QTest::keyClick(screen->sortMenu(), Qt::Key_Escape);
    // Still without a value, so neither opening the menu nor its highlighted entry has written the
    // default.
    EXPECT_EQ(rig.services.settings->get(SettingKeys::tasksOrder), std::nullopt) << "Escape chooses nothing";
    QTest::keyClick(screen->chips()[TaskFilter::Done], Qt::Key_Space);
    rig.settle();
    EXPECT_EQ(screen->filter(), TaskFilter::Done);
    EXPECT_EQ(screen->emptyState()->titleView()->text(), QStringLiteral("Nothing finished yet"));
}

TEST_F(TasksScreenTest, AChangedTaskUpdatesItsRowInPlace)
{
    save({makeTask("Someday", std::nullopt), makeTask("Morrow", now.addDays(1))});
    TasksScreen *screen = page();
    const TaskPtr first = rig.services.data->tasks().first();
    TaskTile *before = screen->taskList()->tileOf(first->id);
    ASSERT_NE(before, nullptr);
    // The tasks in the store are shared and constant, so an edit is made on a copy and saved under
    // the same id.
    Task edited = *first;
    edited.title += QStringLiteral(" again");
    runTask(rig.services.data->saveTask(edited));
    rig.settle();
    // The same address shows that the row was updated and not replaced by a new one with equal
    // contents.
    EXPECT_EQ(screen->taskList()->tileOf(first->id), before) << "the same row";
    EXPECT_EQ(before->task()->title, edited.title);
    EXPECT_TRUE(cards(screen).join('|').contains(QStringLiteral(" again")));
}

TEST_F(TasksScreenTest, TickingATaskMovesItToDoneAndTheOtherRowsStay)
{
    save({makeTask("Someday", std::nullopt), makeTask("Morrow", now.addDays(1))});
    TasksScreen *screen = page();
    // Under All the ticked task stays in view and only changes its card; under Open it would leave
    // the list.
    screen->setFilter(TaskFilter::All);
    ASSERT_EQ(cards(screen), QStringList({"tomorrow: Morrow", "no date: Someday"}));
    TaskTile *kept = screen->taskList()->tileOf(QStringLiteral("id-Someday"));
    TaskTile *ticked = screen->taskList()->tileOf(QStringLiteral("id-Morrow"));
    ASSERT_NE(ticked, nullptr);
    QTest::mouseClick(ticked->checkCircle(), Qt::LeftButton);
    // Moves the clock by 50 ms at each poll, as the result needs both the finished write and the
    // time of the page's animations. The count stays at two: the card for tomorrow goes and the
    // one for done appears.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        rig.advance(50);
        return cards(screen).size() == 2 && cards(screen).last() == QStringLiteral("done: Morrow");
    }));
    EXPECT_EQ(cards(screen), QStringList({"no date: Someday", "done: Morrow"}));
    EXPECT_EQ(screen->taskList()->tileOf(QStringLiteral("id-Someday")), kept);
    // Looks the row up again instead of using the earlier pointer, because only the untouched row
    // is expected to stay the same object.
    EXPECT_TRUE(screen->taskList()->tileOf(QStringLiteral("id-Morrow"))->task()->done);
}

TEST_F(TasksScreenTest, AddingUnderDoneSwitchesToOpenAndTheNewRowsGlow)
{
    TasksScreen *screen = page();
    screen->setFilter(TaskFilter::Done);
    // Started without waiting for its end, so the test can go on and fill in the sheet that it
    // opens.
    detach(screen->addTasks(), QStringLiteral("screens/tasks_screen_test:add"));
    rig.advance(500);
    NewTasksScreen *sheet = entry();
    ASSERT_NE(sheet, nullptr);
    sheet->active()->field()->setText(QStringLiteral("Fresh one"));
    // Saving gives the page a new set of fresh tasks, so a changed pointer is the sign that the
    // page has taken up the result.
    const FreshTasksPtr before = screen->fresh();
    detach(sheet->save(), QStringLiteral("screens/tasks_screen_test:save"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        rig.advance(50);
        return screen->fresh() != before;
    }));
    EXPECT_EQ(screen->filter(), TaskFilter::Open);
    ASSERT_EQ(rig.services.data->tasks().size(), 1);
    const QString id = rig.services.data->tasks().first()->id;
    // The new row may or may not have been built by now, so the id is either still waiting in the
    // set or the set is already used.
    EXPECT_TRUE(screen->fresh()->ids().contains(id) || screen->fresh()->isUsed());
    EXPECT_EQ(cards(screen), QStringList({"no date: Fresh one"}));
}

TEST_F(TasksScreenTest, AddingUnderOpenKeepsTheFilterAndLeavingWithoutSavingChangesNothing)
{
    TasksScreen *screen = page();
    screen->setFilter(TaskFilter::Upcoming);
    const FreshTasksPtr fresh = screen->fresh();
    detach(screen->addTasks(), QStringLiteral("screens/tasks_screen_test:add"));
    rig.advance(500);
    NewTasksScreen *sheet = entry();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet->active()->field(), Qt::Key_Escape);
    // Gives the sheet up to 20 steps of 50 ms, one second on the clock, and stops as soon as it is
    // gone.
    for (int i = 0; i < 20 && entry(); ++i)
        rig.advance(50);
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(screen->filter(), TaskFilter::Upcoming);
    // Still the same set, so leaving the sheet did not mark anything as new.
    EXPECT_EQ(screen->fresh(), fresh);

    screen->setFilter(TaskFilter::Open);
    detach(screen->addTasks(), QStringLiteral("screens/tasks_screen_test:add"));
    rig.advance(500);
    ASSERT_NE(entry(), nullptr);
    // Asks for the sheet again, since the earlier pointer belongs to the one that was closed.
    entry()->active()->field()->setText(QStringLiteral("Kept"));
    detach(entry()->save(), QStringLiteral("screens/tasks_screen_test:save"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        rig.advance(50);
        // The set from before the first, abandoned sheet still serves for comparison, because
        // leaving did not replace it.
        return screen->fresh() != fresh;
    }));
    EXPECT_EQ(screen->filter(), TaskFilter::Open);
    EXPECT_NE(screen->fresh(), fresh);
}

} // namespace zelmo
