/*
 * Exercises the calendar page, from its pure day functions to the whole screen in a shell.
 * tasksOn() and countsByDay() are checked on plain lists first. The screen tests then save tasks
 * to the store, open the page at a fixed time and follow a selected day through the grid's dots,
 * the subtitle and the card of tasks. The last one adds a task from the page and waits for it to
 * come back through the store.
 */
#include "core/detach.h"
#include "data/data_store.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/tasks/new_task_line.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_tile.h"
#include "widgets/add_button.h"
#include "widgets/check_circle.h"
#include "widgets/large_title.h"
#include "widgets/month_grid.h"
#include "widgets/overlay.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A fixed Tuesday morning, so that the expected weekdays and "Today" hold on whatever day the
// tests run.
const QDateTime now(QDate(2026, 3, 10), QTime(10, 0));

// The id comes from the title, so tasks saved together need different titles.
Task dueAt(const QString &title, std::optional<QDateTime> due, bool done = false)
{
    Task task(QStringLiteral("id-") + title, title);
    task.due = due;
    task.done = done;
    task.created = now.addDays(-1);
    return task;
}

QStringList titles(const QList<TaskPtr> &tasks)
{
    QStringList out;
    for (const TaskPtr &task : tasks)
        out << task->title;
    return out;
}

} // namespace

TEST(CalendarDays, ADaysTasksAreThoseDueOnItDoneOrNotEarliestFirst)
{
    const QDate day(2026, 3, 12);
    QList<TaskPtr> tasks;
    // The list is out of order on purpose. The minute before the day and the midnight after it are
    // both left out, while the day's own 00:00 and 23:59 belong to it.
    for (const Task &task :
         {dueAt("late", QDateTime(day, QTime(23, 59))), dueAt("midnight", QDateTime(day, QTime(0, 0))),
          dueAt("done", QDateTime(day, QTime(9, 0)), true), dueAt("undated", std::nullopt),
          dueAt("next", QDateTime(day.addDays(1), QTime(0, 0))),
          dueAt("before", QDateTime(day.addDays(-1), QTime(23, 59)))})
        tasks << std::make_shared<const Task>(task);
    EXPECT_EQ(titles(CalendarScreen::tasksOn(tasks, day)), QStringList({"midnight", "done", "late"}));
    // The day itself has 3 and each neighbour 1, so five of the six tasks are counted. The size of
    // 3 is the number of days.
    const QHash<QDate, int> counts = CalendarScreen::countsByDay(tasks);
    EXPECT_EQ(counts.value(day), 3);
    EXPECT_EQ(counts.value(day.addDays(1)), 1);
    EXPECT_EQ(counts.value(day.addDays(-1)), 1);
    EXPECT_EQ(counts.size(), 3) << "tasks without a date count nowhere";
}

class CalendarScreenTest : public ::testing::Test {
protected:
    CalendarScreen *page() { return rig.open<CalendarScreen>(HomePage::calendar, now); }
    void save(QList<Task> tasks) { rig.saveTasks(std::move(tasks)); }

    static QStringList shown(CalendarScreen *screen)
    {
        QStringList out;
        // The screen has no card on a day without tasks, which gives an empty list here.
        if (screen->dayTasks()) {
            for (TaskTile *tile : screen->dayTasks()->tiles())
                out << tile->task()->title;
        }
        return out;
    }

    // Looks only in the topmost overlay and gives null while no entry sheet is open there.
    NewTasksScreen *entry() const
    {
        if (Overlay *overlay = rig.navigator->topOverlay())
            return overlay->findChild<NewTasksScreen *>();
        return nullptr;
    }

    ShellRig rig;
};

TEST_F(CalendarScreenTest, ADayWithFiveTasksShowsThreeDotsAndAllFiveInDueOrder)
{
    const QDate day = now.date().addDays(2);
    QList<Task> tasks;
    // Saved in mixed order, with the one at 14 done, to show that neither saving order nor being
    // done moves a task in the list.
    for (int hour : {18, 9, 14, 7, 11})
        tasks << dueAt(QStringLiteral("at %1").arg(hour), QDateTime(day, QTime(hour, 0)), hour == 14);
    save(tasks);
    CalendarScreen *screen = page();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->subtitle(), QStringLiteral("Today, 10 March"));
    ASSERT_NE(screen->noTasksLine(), nullptr);
    EXPECT_EQ(screen->noTasksLine()->text(), QStringLiteral("No tasks on this day."));
    // Five tasks still give three dots, the most a day shows.
    EXPECT_EQ(screen->grid()->dotsOn(day), 3);
    EXPECT_EQ(screen->grid()->dotsOn(now.date()), 0);
    QTest::mouseClick(screen->grid(), Qt::LeftButton, {}, screen->grid()->dayRect(day).center());
    rig.settle();
    EXPECT_EQ(screen->selected(), day);
    EXPECT_EQ(screen->subtitle(), QStringLiteral("Thursday, 12 March"));
    // Sorted by time and not by title: as text, "at 11" would come before "at 7".
    EXPECT_EQ(shown(screen), QStringList({"at 7", "at 9", "at 11", "at 14", "at 18"}));
    // The line for an empty day, present while today was selected, must go once there are tasks.
    EXPECT_EQ(screen->noTasksLine(), nullptr);
}

TEST_F(CalendarScreenTest, AChangeAnywhereShowsAtOnceAndATickKeepsTheCard)
{
    save({dueAt("Dentist", now.addSecs(3600))});
    CalendarScreen *screen = page();
    TaskGroup *card = screen->dayTasks();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->tiles().first()->checkCircle(), Qt::LeftButton);
    // The tick reaches the store only after a while, so the clock is stepped until the saved task
    // is done.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        rig.advance(50);
        return rig.services.data->tasks().first()->done;
    }));
    rig.settle();
    // Compares pointers: the card must be updated in place, not replaced by an equal one.
    EXPECT_EQ(screen->dayTasks(), card) << "the same card";
    EXPECT_TRUE(card->tiles().first()->task()->done);
    // Saving adds to the stored tasks, so Dentist stays. Due at 11:00, it comes before Later at
    // 12:00.
    save({dueAt("Later", now.addSecs(7200))});
    EXPECT_EQ(shown(screen), QStringList({"Dentist", "Later"}));
    // The ticked task keeps its dot, as done tasks count too.
    EXPECT_EQ(screen->grid()->dotsOn(now.date()), 2);
}

TEST_F(CalendarScreenTest, ChoosingADayOfAnotherMonthShowsThatMonthAndTodayAgainSaysToday)
{
    CalendarScreen *screen = page();
    screen->grid()->setFocus(Qt::TabFocusReason);
    // Page Down moves one month on and keeps the day of the month, from 10 March to 10 April.
    // Return then selects that day.
    QTest::keyClick(screen->grid(), Qt::Key_PageDown);
    QTest::keyClick(screen->grid(), Qt::Key_Return);
    rig.settle();
    EXPECT_EQ(screen->selected(), QDate(2026, 4, 10));
    // The grid names its month by the first day of it.
    EXPECT_EQ(screen->grid()->month(), QDate(2026, 4, 1));
    EXPECT_EQ(screen->largeTitle()->subtitleView()->text(), QStringLiteral("Friday, 10 April"));
    // Selecting a day in code must turn the grid back to its month, just as the keyboard did.
    screen->select(now.date());
    EXPECT_EQ(screen->grid()->month(), QDate(2026, 3, 1));
    EXPECT_EQ(screen->largeTitle()->subtitleView()->text(), QStringLiteral("Today, 10 March"));
}

TEST_F(CalendarScreenTest, AddTasksOpensTheEntryForTheSelectedDayAndTheNewTasksShow)
{
    CalendarScreen *screen = page();
    // A day other than today, so a task that wrongly took today's date would be noticed.
    const QDate day(2026, 3, 20);
    screen->select(day);
    EXPECT_EQ(screen->addTasksButton()->toolTip(), QStringLiteral("Add task on this day"));
    QTest::mouseClick(screen->addTasksButton(), Qt::LeftButton);
    // Gives the sheet time to open before it is looked up.
    rig.advance(500);
    NewTasksScreen *sheet = entry();
    ASSERT_NE(sheet, nullptr);
    sheet->active()->field()->setText(QStringLiteral("On the twentieth"));
    // The save is started and left running while the loop below steps the clock. Once the task
    // shows on the page, it has gone through the store.
    detach(sheet->save(), QStringLiteral("screens/calendar_screen_test:save"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        rig.advance(50);
        return !shown(screen).isEmpty();
    }));
    EXPECT_EQ(shown(screen), QStringList({"On the twentieth"}));
    ASSERT_EQ(rig.services.data->tasks().size(), 1);
    EXPECT_EQ(rig.services.data->tasks().first()->due->date(), day);
}

} // namespace zelmo
