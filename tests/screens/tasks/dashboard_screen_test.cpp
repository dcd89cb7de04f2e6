/*
 * Exercises the dashboard of the day, first its rules and then the page. taskLists() sorts tasks
 * into overdue, today and coming up against a given time, and summary() and emptyTodayLine() word
 * the result; these are checked without a window. The other tests save tasks, notes, expenses or
 * settings through the shell rig's services, open the page at nine, and check that changes show in
 * place and that the keyboard focus survives them. A changed task is recognised by its pointer
 * leaving the store's list.
 */
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/money_store.h"
#include "screens/home/shell_rig.h"
#include "screens/notes/note_card.h"
#include "screens/notes/note_editor.h"
#include "screens/tasks/dashboard_screen.h"
#include "screens/tasks/day_progress_card.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/weekly_recap_card.h"
#include "services/settings_service.h"
#include "widgets/focus_ring.h"
#include "widgets/stat_tile.h"
#include "widgets/text_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The moment at which the tests open the page. Times here go through localDateTime(), as the day's
// limits depend on the local zone.
const QDateTime nine = localDateTime(QDate(2026, 3, 10), QTime(9, 0));

// The id is made from the title, so titles must differ within a test.
TaskPtr due(const QString &title, const QDateTime &at, bool done = false)
{
    Task task(QStringLiteral("id-") + title, title);
    task.due = at;
    task.done = done;
    task.created = nine.addDays(-1);
    return std::make_shared<const Task>(task);
}

QStringList titles(const QList<TaskPtr> &tasks)
{
    QStringList out;
    for (const TaskPtr &task : tasks)
        out << task->title;
    return out;
}

// Counts days from 10 March, so at(-1, 9) is nine o'clock on the 9th and at(1, 0) is the midnight
// that ends today.
QDateTime at(int days, int hour, int minute = 0)
{
    return localDateTime(nine.date().addDays(days), QTime(hour, minute));
}

} // namespace

TEST(DashboardLists, TheDaysListsSummaryAndEmptyLineAtNine)
{
    // Overdue and due today are not exclusive: a task from eight this morning is listed as overdue
    // but still counts in "0 of 1 done". In the last case Late at 23:30 and Y at 00:01 make two
    // due today, while X and Y make two overdue. Done tasks are in none of the three lists and
    // only count towards the day. One due exactly at nine is not late yet.
    const struct {
        const char *name;
        QList<TaskPtr> tasks;
        QStringList overdue, today, coming;
        QString summary, empty;
    } cases[] = {
        {"nothing", {}, {}, {}, {}, "Nothing is due today.", "Nothing is planned for the rest of today."},
        {"eight o'clock is overdue but due today",
         {due("Eight", at(0, 8))},
         {"Eight"},
         {},
         {},
         "0 of 1 done. Eight is overdue.",
         "Nothing is planned for the rest of today."},
        {"due exactly now is today", {due("Now", nine)}, {}, {"Now"}, {}, "0 of 1 done.", ""},
        {"one overdue from yesterday, nothing due today",
         {due("Old", at(-1, 9))},
         {"Old"},
         {},
         {},
         "Nothing else is due today. Old is overdue.",
         "Nothing is planned for the rest of today."},
        {"all of today done",
         {due("A", at(0, 7), true), due("B", at(0, 20), true), due("Next", at(1, 0))},
         {},
         {},
         {"Next"},
         "All done for today.",
         "Everything for today is done."},
        {"two overdue, one later today, undated left out",
         {due("Late", at(0, 23, 30)), due("X", at(-2, 9)), due("Y", at(0, 1)),
          std::make_shared<const Task>(Task(QStringLiteral("u"), QStringLiteral("Undated")))},
         {"X", "Y"},
         {"Late"},
         {},
         "0 of 2 done. 2 tasks are overdue.",
         ""},
    };
    for (const auto &c : cases) {
        const DashboardScreen::TaskLists lists = DashboardScreen::taskLists(c.tasks, nine);
        EXPECT_EQ(titles(lists.overdue), c.overdue) << c.name;
        EXPECT_EQ(titles(lists.today), c.today) << c.name;
        EXPECT_EQ(titles(lists.coming), c.coming) << c.name;
        // The summary comes in two parts, the day and what is late, and the table holds them
        // joined.
        const auto [day, late] = DashboardScreen::summary(lists);
        EXPECT_EQ(day + late, c.summary) << c.name;
        // The line for an empty section has a meaning only without tasks left today, so the cases
        // that have some leave it blank.
        if (lists.today.isEmpty()) {
            EXPECT_EQ(DashboardScreen::emptyTodayLine(lists), c.empty) << c.name;
        }
    }
}

TEST(DashboardLists, DaysOfAClockChangeKeepTheirLastHalfHour)
{
    // Clocks go back on 25 October 2026 (25 hours) and forward on 29 March.
    for (const QDate day : {QDate(2026, 10, 25), QDate(2026, 3, 29)}) {
        const QDateTime morning = localDateTime(day, QTime(9, 0));
        // A day's end must come from the calendar and not from adding 24 hours to midnight. On the
        // 25-hour day that sum would end at 23:00 and push Late to the next day, and on the
        // 23-hour day it would reach 01:00 and pull Next into today. In a zone without these
        // changes both are ordinary days.
        const QList<TaskPtr> tasks{due(QStringLiteral("Late"), localDateTime(day, QTime(23, 30))),
                                   due(QStringLiteral("Next"), localDateTime(day.addDays(1), QTime(0, 30)))};
        const DashboardScreen::TaskLists lists = DashboardScreen::taskLists(tasks, morning);
        EXPECT_EQ(titles(lists.today), QStringList{QStringLiteral("Late")}) << day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(titles(lists.coming), QStringList{QStringLiteral("Next")});
        // Late alone is due on the day itself.
        EXPECT_EQ(lists.dueToday, 1);
    }
}

class DashboardScreenTest : public ::testing::Test {
protected:
    DashboardScreen *page()
    {
        // The shell goes to the tasks page first, and the dashboard is opened from there.
        rig.shell->go(HomePage::tasks);
        return rig.open<DashboardScreen>(HomePage::today, nine);
    }
    void saveTasks(QList<TaskPtr> tasks)
    {
        // The store takes plain tasks, so the shared ones are copied out of their pointers.
        QList<Task> plain;
        for (const TaskPtr &task : tasks)
            plain << *task;
        runTask(rig.services.data->saveTasks(plain));
    }

    ShellRig rig;
};

TEST_F(DashboardScreenTest, SevenOverdueListFiveAndTheSectionsLeadOn)
{
    // Seven from yesterday, at 8:00 to 14:00, and one in three days. Nothing is due today, which
    // leaves the section in the middle without tasks.
    QList<TaskPtr> late;
    for (int i = 0; i < 7; ++i)
        late << due(QStringLiteral("Late %1").arg(i), at(-1, 8 + i));
    late << due(QStringLiteral("Soon"), at(3, 9));
    saveTasks(late);
    DashboardScreen *screen = page();
    ASSERT_NE(screen, nullptr);
    // A single late task would be named, but several are given as a number.
    EXPECT_EQ(screen->summaryText(), QStringLiteral("Nothing else is due today. 7 tasks are overdue."));
    EXPECT_EQ(screen->sectionTitles(), QStringList({"Overdue", "Today", "Coming up"}));
    // The Today section keeps its title but has a line of text in place of a card, so there are
    // two groups for three titles.
    EXPECT_EQ(screen->findChildren<TaskGroup *>().size(), 2) << "overdue and coming up";
    ASSERT_NE(screen->emptyTodayView(), nullptr);
    EXPECT_EQ(screen->emptyTodayView()->text(), QStringLiteral("Nothing is planned for the rest of today."));
}

TEST_F(DashboardScreenTest, TheSpentTileComparesWithTheOverallBudgetOnly)
{
    // A budget for one category must not pass for the overall one, so the tile still says that
    // none is set.
    runTask(rig.services.money->setBudget(QStringLiteral("food"), 10.0));
    Expense lunch(QStringLiteral("e1"), 1200, QStringLiteral("food"));
    // An hour before nine, so the expense falls on the same day as the page's time.
    lunch.date = nine.addSecs(-3600);
    runTask(rig.services.money->save(lunch));
    DashboardScreen *screen = page();
    EXPECT_EQ(screen->spentTile()->captionView()->text(), QStringLiteral("No budget set"));
    // Without a category this sets the overall budget, and the open page has to follow.
    runTask(rig.services.money->setBudget(QString(), 1000.0));
    rig.settle();
    EXPECT_EQ(screen->spentTile()->captionView()->text(), QStringLiteral("of ") + rig.services.money->fmt(1000));
    // 1200 spent is more than the 1000 allowed, which turns the caption red.
    EXPECT_EQ(screen->spentTile()->captionView()->effectiveColor(), Look::of(screen).ios().red);
    EXPECT_EQ(screen->streakTile()->captionView()->text(), QStringLiteral("Finish a habit to start one"));
}

TEST_F(DashboardScreenTest, RingsOffLeaveTheCardsOutAndAChangeShowsInThePartsThere)
{
    DashboardScreen *screen = page();
    EXPECT_EQ(screen->findChildren<DayProgressCard *>().size(), 1);
    EXPECT_EQ(screen->findChildren<WeeklyRecapCard *>().size(), 1);
    // Kept to compare pointers later: the tile must survive the refreshes, not be built again.
    StatTile *spent = screen->spentTile();
    const int refreshes = screen->refreshes();
    runTask(rig.services.settings->set(QStringLiteral("rings"), false));
    rig.settle();
    // Compared with the earlier number and not with a fixed one, since one change may cause more
    // than one refresh.
    EXPECT_GT(screen->refreshes(), refreshes);
    EXPECT_TRUE(screen->findChildren<DayProgressCard *>().isEmpty());
    EXPECT_TRUE(screen->findChildren<WeeklyRecapCard *>().isEmpty());
    saveTasks({due(QStringLiteral("Fresh"), at(0, 18))});
    rig.settle();
    EXPECT_EQ(screen->summaryText(), QStringLiteral("0 of 1 done."));
    EXPECT_EQ(screen->spentTile(), spent) << "the page's parts stay";
    // Turning the setting back on must bring the card back without opening the page again.
    runTask(rig.services.settings->set(QStringLiteral("rings"), true));
    rig.settle();
    EXPECT_EQ(screen->findChildren<DayProgressCard *>().size(), 1);
}

TEST_F(DashboardScreenTest, ATickByKeyboardHandsTheFocusOnAndOtherChangesLeaveIt)
{
    // Due at 13:00, so it is the last of today's four rows.
    Task daily = *due(QStringLiteral("Daily"), at(0, 13));
    daily.repeat = QStringLiteral("daily");
    saveTasks({due(QStringLiteral("First"), at(0, 10)), due(QStringLiteral("Second"), at(0, 11)),
               due(QStringLiteral("Third"), at(0, 12)), std::make_shared<const Task>(daily)});
    DashboardScreen *screen = page();
    // Qt reports a focus widget only for the active window, so the window is activated before the
    // focus is read.
    QApplication::setActiveWindow(rig.window.get());
    const auto focusedTile = [] { return qobject_cast<TaskTile *>(QApplication::focusWidget()); };
    // Ticks the focused row after checking that it is the expected one. A failed assertion in here
    // leaves only the lambda, so the test checks the focus again after calling it.
    const auto tick = [this, &focusedTile](const QString &title) {
        TaskTile *tile = focusedTile();
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->task()->title, title);
        // Holding the old task keeps its address in use, so a new task cannot turn up at the same
        // address and be taken for it.
        const TaskPtr before = tile->task();
        QTest::keyClick(tile, Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor(
            [this, before] {
                rig.settle();
                const QList<TaskPtr> tasks = rig.services.data->tasks();
                // A saved change puts a new object in the store's list, so the tick is done once
                // the old pointer is gone. This also works for a repeating task, which stays in
                // the list with a new date.
                return std::none_of(tasks.cbegin(), tasks.cend(), [&](const TaskPtr &t) { return t == before; });
            },
            5000));
        rig.settle();
    };
    TaskGroup *today = screen->taskGroup(DashboardScreen::todaySection);
    ASSERT_NE(today, nullptr);
    ASSERT_EQ(today->tiles().size(), 4);
    // Rows stand in due order, so the one at index 1 is Second, due at 11:00.
    TaskTile *second = today->tiles().at(1);
    second->setFocus(Qt::TabFocusReason);

    // Changes elsewhere keep the row and its focus.
    runTask(rig.services.settings->set(QStringLiteral("rings"), false));
    // One change removes the ring cards and the other adds a row under Coming up. Neither touches
    // today's rows, so the group and the focused tile must be the same objects afterwards.
    saveTasks({due(QStringLiteral("Later"), at(3, 9))});
    rig.settle();
    EXPECT_EQ(screen->taskGroup(DashboardScreen::todaySection), today);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // A ticked row leaves: the row after it takes the focus, or the one
    // before it at the card's end.
    tick(QStringLiteral("Second"));
    ASSERT_NE(focusedTile(), nullptr);
    EXPECT_EQ(focusedTile()->task()->title, QStringLiteral("Third"));
    // The focus must be on a row the section has now, not on one that has been taken out.
    EXPECT_TRUE(screen->taskGroup(DashboardScreen::todaySection)->tiles().contains(focusedTile()));
    // A repeating task moves on to tomorrow: its row there keeps the focus.
    screen->taskGroup(DashboardScreen::todaySection)->tiles().last()->setFocus(Qt::TabFocusReason);
    tick(QStringLiteral("Daily"));
    ASSERT_NE(focusedTile(), nullptr);
    EXPECT_EQ(focusedTile()->task()->title, QStringLiteral("Daily"));
    // Ticked on the 10th, the daily task is next due on the 11th, so its row is now in the other
    // card.
    EXPECT_TRUE(screen->taskGroup(DashboardScreen::comingSection)->tiles().contains(focusedTile()));
    // The ring shows for focus gained by keyboard, so handing the focus on must keep that reason.
    EXPECT_TRUE(FocusRing::shows(focusedTile())) << "still by keyboard";
}

// The row ticked by keyboard is the last of its card, or its card goes with
// it: the focus moves to the row next to it, in its card or the nearest card.
TEST(DashboardFocus, ATickedRowLeavingHandsTheFocusToItsNeighbour)
{
    // Late and Next are each alone in their card, which goes away with them. From Late the focus
    // moves down to the first row of today, and from Next up to the last one. Second is the last
    // of a card that stays, so the row above it takes over. All three end in today's card.
    const struct {
        const char *ticked;
        const char *focused;
        int section;
    } cases[] = {
        {"Late", "First", DashboardScreen::todaySection},
        {"Second", "First", DashboardScreen::todaySection},
        {"Next", "Second", DashboardScreen::todaySection},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticked);
        // A new rig for each case, as a tick changes the stored tasks.
        ShellRig rig;
        QList<Task> tasks;
        for (const TaskPtr &task : {due(QStringLiteral("Late"), at(-1, 8)), due(QStringLiteral("First"), at(0, 10)),
                                    due(QStringLiteral("Second"), at(0, 11)), due(QStringLiteral("Next"), at(2, 9))})
            tasks << *task;
        rig.saveTasks(tasks);
        rig.shell->go(HomePage::tasks);
        DashboardScreen *screen = rig.open<DashboardScreen>(HomePage::today, nine);
        ASSERT_NE(screen, nullptr);
        QApplication::setActiveWindow(rig.window.get());
        TaskTile *tile = nullptr;
        // The row is looked up by title over the whole page, because the three cases tick rows in
        // different sections.
        for (TaskTile *row : screen->findChildren<TaskTile *>()) {
            if (row->task()->title == QLatin1String(c.ticked))
                tile = row;
        }
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        // Kept to see the tick arrive, as the store then holds another object in its place.
        const TaskPtr before = tile->task();
        QTest::keyClick(tile, Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                rig.settle();
                const QList<TaskPtr> now = rig.services.data->tasks();
                return std::none_of(now.cbegin(), now.cend(), [&](const TaskPtr &t) { return t == before; });
            },
            5000));
        rig.settle();
        auto *focused = qobject_cast<TaskTile *>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->task()->title, QLatin1String(c.focused));
        ASSERT_NE(screen->taskGroup(c.section), nullptr);
        // The title alone would not show which card the row is in, so the section is checked as
        // well.
        EXPECT_TRUE(screen->taskGroup(c.section)->tiles().contains(focused));
    }
}

// A pinned note's card opens that note's editor, not the notes page.
TEST_F(DashboardScreenTest, APinnedNotesCardOpensItsEditor)
{
    Note note(QStringLiteral("n1"));
    note.title = QStringLiteral("Shopping");
    // Only being pinned is set apart from the title, and that is enough for the note to get a card
    // here.
    note.pinned = true;
    runTask(rig.services.data->saveNote(note));
    DashboardScreen *screen = page();
    const QList<NoteCard *> cards = screen->findChildren<NoteCard *>();
    ASSERT_EQ(cards.size(), 1);
    QTest::mouseClick(cards.first(), Qt::LeftButton);
    // Gives the editor time to come up before the top page is read.
    rig.advance(400);
    // The shell must still be on the dashboard, with the editor lying over it as the navigator's
    // top page.
    EXPECT_EQ(rig.shell->current(), HomePage::today);
    auto *editor = qobject_cast<NoteEditor *>(rig.navigator->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->noteId(), QStringLiteral("n1"));
}

// The computer slept through midnight, or the zone moved the day on: a
// timer's wait does not count the sleep, so the page finds the new day at
// its next wake, within a minute.
TEST_F(DashboardScreenTest, ANewDayReachedInSleepOrByAZoneShowsWithinAMinute)
{
    // Due at 10:00 on the 11th, so it becomes a task of today only when the page takes up the new
    // date.
    saveTasks({due(QStringLiteral("Tomorrow's"), at(1, 10))});
    QDateTime now = at(0, 23);
    DashboardScreen *screen = page();
    // The page asks this clock for the time, and the lambda reads the variable itself, so
    // assigning to now is enough to move the page's day.
    screen->setClock([&now] { return now; });
    rig.settle();
    EXPECT_EQ(screen->summaryText(), QStringLiteral("Nothing is due today."));
    // Waking at eight the next morning, the page's wait for midnight still
    // has most of its hour to go.
    now = at(1, 8);
    // The interface clock moves by one wake and a second, far less than the hour that was left
    // until midnight at 23:00. Only the regular wake can find the new day in that time.
    rig.advance(DashboardScreen::wakeMs + 1000);
    // At eight on the 11th the task from ten o'clock is due today and not yet late, hence one open
    // task and no word about overdue ones.
    EXPECT_EQ(screen->summaryText(), QStringLiteral("0 of 1 done."));
    EXPECT_EQ(screen->taskGroup(DashboardScreen::todaySection)->tiles().size(), 1);
}

} // namespace zelmo
