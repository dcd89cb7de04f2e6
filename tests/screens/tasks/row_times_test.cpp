/*
 * Checks that a task's row shows the due text and colour of the current moment on three pages,
 * even when the task itself has not changed. For each page a rig stores one task, opens the page
 * and gives it a clock the test can move. Each step then moves that clock and saves an unrelated
 * task, which makes the page build again, before the row is looked up and compared.
 */
#include "core/local_time.h"
#include "screens/home/shell_rig.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/tasks/dashboard_screen.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/tasks_screen.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

const QDate day0(2026, 3, 10);

QDateTime at(int days, int hour)
{
    return localDateTime(day0.addDays(days), QTime(hour, 0));
}

// Null when no tile shows this id, which lets the callers try another card or fail with a clear
// assertion.
TaskTile *tileIn(const QList<TaskTile *> &tiles, const QString &id)
{
    for (TaskTile *tile : tiles) {
        if (tile->task()->id == id)
            return tile;
    }
    return nullptr;
}

} // namespace

// A row that stays while its page builds again (its task unchanged, the
// time moved on) shows the due text and colour of the new moment: a day
// later "Today" reads "Yesterday", and a due time passed turns red.
TEST(RowTimes, RowsKeptOverABuildShowTheirDueTextAndColourOfNow)
{
    const struct {
        const char *name;
        HomePage page;
        // Each page keeps its rows in a different place, so each case brings its own lookup. It
        // runs again for every moment, because a build may replace cards.
        std::function<TaskTile *(QWidget *)> tile;
    } pages[] = {
        {"tasks", HomePage::tasks,
         [](QWidget *page) { return static_cast<TasksScreen *>(page)->taskList()->tileOf(QStringLiteral("water")); }},
        {"calendar", HomePage::calendar,
         [](QWidget *page) {
             TaskGroup *card = static_cast<CalendarScreen *>(page)->dayTasks();
             return card ? tileIn(card->tiles(), QStringLiteral("water")) : nullptr;
         }},
        {"today", HomePage::today,
         [](QWidget *page) {
             auto *today = static_cast<DashboardScreen *>(page);
             TaskTile *tile = nullptr;
             // The task may stand in any section of the dashboard, and a section may have no card.
             // The search stops at the first match.
             for (int section = 0; section < DashboardScreen::taskSections && !tile; ++section) {
                 if (TaskGroup *card = today->taskGroup(section))
                     tile = tileIn(card->tiles(), QStringLiteral("water"));
             }
             return tile;
         }},
    };
    // The task is due at 08:00 on day0. At 07:00 it is still ahead, at 09:00 the text stays
    // "Today" but turns red, and at 07:00 a day later it reads "Yesterday" in red.
    const struct {
        QDateTime now;
        const char *text;
        bool red;
    } moments[] = {
        {at(0, 7), "Today", false},
        {at(0, 9), "Today", true},
        {at(1, 7), "Yesterday", true},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.name);
        ShellRig rig;
        Task water(QStringLiteral("water"), QStringLiteral("Water the plants"));
        water.due = at(0, 8);
        water.created = at(-1, 9);
        rig.saveTasks({water});
        QDateTime now = moments[0].now;
        QWidget *page = nullptr;
        if (p.page == HomePage::tasks)
            page = rig.open<TasksScreen>(p.page, now);
        else if (p.page == HomePage::calendar)
            page = rig.open<CalendarScreen>(p.page, now);
        else
            page = rig.open<DashboardScreen>(p.page, now);
        ASSERT_NE(page, nullptr);
        // The lambda holds now by reference, so assigning now in the loop below moves the page's
        // time without setting a clock again.
        const auto clock = [&now] { return now; };
        if (auto *tasks = qobject_cast<TasksScreen *>(page))
            tasks->setClock(clock);
        else if (auto *calendar = qobject_cast<CalendarScreen *>(page))
            calendar->setClock(clock);
        else
            static_cast<DashboardScreen *>(page)->setClock(clock);
        rig.settle();
        int n = 0;
        for (const auto &m : moments) {
            SCOPED_TRACE(m.now.toString(Qt::ISODate).toStdString());
            // The time must move before the save: the save triggers the build, and the build reads
            // the clock.
            now = m.now;
            // Another task changes: the page builds again around the row.
            rig.saveTasks({Task(QStringLiteral("other-%1").arg(++n), QStringLiteral("Other"))});
            TaskTile *tile = p.tile(page);
            ASSERT_NE(tile, nullptr);
            EXPECT_TRUE(tile->dueView()->text().startsWith(QLatin1String(m.text)))
                << tile->dueView()->text().toStdString();
            // Comparing two booleans checks both directions, so a row that is red too early fails
            // as well as one that stays plain when overdue.
            EXPECT_EQ(tile->dueView()->effectiveColor() == Look::of(tile).ios().red, m.red);
        }
    }
}

} // namespace zelmo
