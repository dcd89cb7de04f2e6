/*
 * Checks the figures the home cards show for a day and a week, against real stores holding a
 * handful of tasks, habits and journal entries. The fixture opens the stores on a temporary
 * folder; a test saves what it needs, then reads progress rows or daily scores and compares
 * counts, captions and order. Rows and scores reach DayProgressCard through setContent(), so its
 * test can also feed it values made by hand. WeeklyRecapCard gets the stores themselves and takes
 * in new figures on rebuild(). Dates hang on fixed moments, which keeps the expected weekdays and
 * indexes stable.
 */
#include "core/day_keys.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/tasks/day_progress_card.h"
#include "screens/tasks/day_score_column.h"
#include "screens/tasks/progress_row.h"
#include "screens/tasks/today_progress.h"
#include "screens/tasks/weekly_recap_card.h"
#include "services/settings_service.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/animated_count.h"
#include "widgets/icon_button.h"
#include "widgets/text_view.h"

#include <QTemporaryDir>

namespace zelmo {

namespace {

// Tuesday 10 March 2026, 10:00.
const QDateTime now = localDateTime(QDate(2026, 3, 10), QTime(10, 0));

// The id is passed for both constructor arguments. Creation lies 30 days before `now`, on 8
// February, so a task is older than the due days used below.
Task dueTask(const QString &id, const QDateTime &due, bool done)
{
    Task task(id, id);
    task.due = due;
    task.done = done;
    task.created = now.addDays(-30);
    return task;
}

} // namespace

// Real settings and stores over a folder of their own, on a clock that
// stands at `now`.
class TodayCardsTest : public LookFixture {
protected:
    TodayCardsTest()
    {
        // Settings and data are opened on the folder first, because the stores loaded after them
        // are built on them.
        runTask(settings.init(dir.path()));
        runTask(data.init(dir.path()));
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
    }

    void saveTasks(QList<Task> tasks) { runTask(data.saveTasks(std::move(tasks))); }

    // Returns the store's own pointer, found by id after the save, not the local habit. It is null
    // when the id is not in the list, so a caller that uses it must check.
    HabitPtr addHabit(const QString &id, const QDate &created)
    {
        Habit habit(id, id);
        habit.created = localDateTime(created, QTime(8, 0));
        runTask(habits.save(habit));
        for (const HabitPtr &saved : habits.habits())
            if (saved->id == id)
                return saved;
        return {};
    }

    void write(const QDate &day)
    {
        // The id is made from the date, 10 March giving j-2026-03-10. The entry's 21:00 is later
        // than the clock's 10:00 and still counts as today's: the day decides, not the hour.
        JournalEntry entry(QStringLiteral("j-") + day.toString(Qt::ISODate));
        entry.body = QStringLiteral("A few lines");
        entry.date = localDateTime(day, QTime(21, 0));
        entry.created = entry.date;
        runTask(journal.save(entry));
    }

    // Members are built in this order and destroyed in reverse: the clock before the store that
    // takes it, the stores before `progress`, and the folder first so that it is removed last.
    QTemporaryDir dir;
    ManualClock wall{now};
    SettingsService settings;
    DataStore data{wall};
    HabitStore habits{data, settings};
    MoneyStore money{data, settings};
    JournalStore journal{data};
    TodayProgress progress{data, habits, journal, settings};
};

TEST_F(TodayCardsTest, TheRowsCountTodaysTasksHabitsAndJournal)
{
    // Nothing planned.
    QList<ProgressItem> rows = progress.items(now, look, {});
    // Without journalSetup there are two rows, tasks and then habits. The empty callback will do
    // while no row is tapped.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].caption, QStringLiteral("Nothing due today"));
    EXPECT_EQ(rows[0].shownValue(), QStringLiteral("Nothing due"));
    EXPECT_EQ(rows[1].caption, QStringLiteral("Nothing scheduled"));
    EXPECT_EQ(rows[0].fraction(), 0.0);

    // Three of four due today done, one older task open.
    const QDate today = now.date();
    // Midnight and 23:59 are the two edges of today and both count; tomorrow's midnight does not,
    // or the row would say 4 of 5. The old task stays out of the total and appears only in the
    // caption. "d" is due at 18:00, still ahead at 10:00, so one task is overdue, not two.
    saveTasks({dueTask("a", localDateTime(today, QTime(0, 0)), true),
               dueTask("b", localDateTime(today, QTime(9, 0)), true),
               dueTask("c", localDateTime(today, QTime(23, 59)), true),
               dueTask("d", localDateTime(today, QTime(18, 0)), false),
               dueTask("old", localDateTime(today.addDays(-2), QTime(9, 0)), false),
               dueTask("tomorrow", localDateTime(today.addDays(1), QTime(0, 0)), true)});
    rows = progress.items(now, look, {});
    EXPECT_EQ(rows[0].shownValue(), QStringLiteral("3 of 4"));
    EXPECT_EQ(rows[0].caption, QStringLiteral("1 overdue"));
    // Index 4 is "old" as long as the store keeps the saved order. Overdue tasks take the caption
    // first; with none left it falls back to 4 - 3 = 1 left today.
    runTask(data.deleteTask(data.tasks()[4]));
    EXPECT_EQ(progress.items(now, look, {})[0].caption, QStringLiteral("1 left today"));

    // The journal, once set up, adds a row and one to each sum.
    runTask(settings.set(QStringLiteral("journalSetup"), true));
    rows = progress.items(now, look, {});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].shownValue(), QStringLiteral("Not yet"));
    write(today);
    rows = progress.items(now, look, {});
    EXPECT_EQ(rows[2].shownValue(), QStringLiteral("Written"));
    EXPECT_EQ(rows[2].caption, QStringLiteral("Nice, today is saved"));
    EXPECT_EQ(rows[2].done, 1);
    EXPECT_EQ(rows[2].total, 1);
    QList<HomePage> opened;
    // The rows are built anew because the callback is handed over when they are made. Each tap
    // must then pass on the page of its own row, in row order.
    rows = progress.items(now, look, [&opened](HomePage page) { opened << page; });
    for (const ProgressItem &row : rows)
        row.onTap();
    EXPECT_TRUE(opened == QList<HomePage>({HomePage::tasks, HomePage::habits, HomePage::journal}));
}

TEST_F(TodayCardsTest, ADaysScoreIsTheMeanOfItsPartsAndNoneWithNothingPlanned)
{
    const QDate day = now.date().addDays(-2);
    saveTasks({dueTask("done", localDateTime(day, QTime(9, 0)), true),
               dueTask("open", localDateTime(day, QTime(11, 0)), false)});
    // A habit created that day, kept on it by half of... one habit kept: 1.
    HabitPtr habit = addHabit(QStringLiteral("walk"), day);
    ASSERT_TRUE(habit);
    runTask(settings.set(QStringLiteral("journalSetup"), true));
    // Seven days, oldest first, from 4 to 10 March. Index 4 is therefore 8 March, the day the
    // tasks are due and the habit begins.
    const QList<DayScore> scores = progress.scores(now);
    ASSERT_EQ(scores.size(), 7);
    EXPECT_EQ(scores.first().day, localDateTime(now.date().addDays(-6), QTime(0, 0)));
    EXPECT_EQ(scores.last().day, localDateTime(now.date(), QTime(0, 0)));
    // Tasks 0.5, the habit not kept 0, the journal not written 0.
    ASSERT_TRUE(scores[4].score);
    // A part that is planned but not done pulls the mean down: one of two tasks is 0.5, and 0.5 /
    // 3 is about 0.167.
    EXPECT_NEAR(*scores[4].score, (0.5 + 0 + 0) / 3, 1e-9);
    // Before the habit was made: only the journal's part.
    ASSERT_TRUE(scores[0].score);
    EXPECT_DOUBLE_EQ(*scores[0].score, 0.0);
    // A score of zero and no score are different things. With the journal off, 4 March has no part
    // to take a mean of, so the optional is empty.
    runTask(settings.set(QStringLiteral("journalSetup"), false));
    EXPECT_FALSE(progress.scores(now)[0].score) << "nothing planned";
}

TEST_F(TodayCardsTest, TheCardSumsItsRowsAndShowsEachDay)
{
    auto *card = new DayProgressCard(window.get());
    card->resize(380, 420);
    show();
    // Seven days without a score: nothing is saved and the journal is not set up.
    const QList<DayScore> none = progress.scores(now);
    card->setContent(progress.items(now, look, {}), none, now.date());
    EXPECT_EQ(card->headerLineView()->text(), QStringLiteral("Nothing planned yet"));
    EXPECT_EQ(card->percentView()->text(), QStringLiteral("0%"));
    EXPECT_EQ(card->percentColor(), look.ios().tertiaryLabel);
    ASSERT_EQ(card->rows().size(), 2);
    EXPECT_EQ(card->rows()[0]->valueView()->effectiveColor(), look.ios().secondaryLabel);
    EXPECT_EQ(card->rows()[0]->accessibleName(), QStringLiteral("Tasks: Nothing due"));
    ASSERT_EQ(card->columns().size(), 7);
    EXPECT_EQ(card->columns()[6]->accessibleName(), QStringLiteral("Tuesday: nothing planned"));
    // A day without a score still shows a bar 4 high.
    EXPECT_DOUBLE_EQ(card->columns()[6]->shownBarHeight(), 4.0);

    ProgressItem half{QStringLiteral("Tasks"),
                      QStringLiteral("checkmark.circle.fill"),
                      look.accent(),
                      1,
                      2,
                      {},
                      std::nullopt,
                      QString()};
    // The copy keeps the dates and changes today's score alone, so the other columns stay
    // unscored.
    QList<DayScore> days = none;
    days[6].score = 1.0 / 3;
    card->setContent({half}, days, now.date());
    EXPECT_EQ(card->headerLineView()->text(), QStringLiteral("1 left to do"));
    EXPECT_EQ(card->percentColor(), look.accent());
    EXPECT_EQ(card->rows().size(), 1);
    EXPECT_EQ(card->columns()[6]->accessibleName(), QStringLiteral("Tuesday: 33 percent"));
    EXPECT_TRUE(card->columns()[6]->isToday());
    EXPECT_EQ(card->columns()[6]->barColor(), look.accent());
    EXPECT_NE(card->columns()[5]->barColor(), look.accent());
    // The bars move to their new values over time, not at once.
    EXPECT_LT(card->rows()[0]->shownFraction(), 0.5);
    advance(1000);
    EXPECT_DOUBLE_EQ(card->rows()[0]->shownFraction(), 0.5);
    // The score adds its share of 34 to the base height of 4: a third gives about 15.33.
    EXPECT_DOUBLE_EQ(card->columns()[6]->shownBarHeight(), 4 + 34.0 / 3);
    // Only the row changes; today's score is still a third. The header line and the percent colour
    // thus follow the rows, not the days.
    half.done = 2;
    card->setContent({half}, days, now.date());
    EXPECT_EQ(card->headerLineView()->text(), QStringLiteral("Everything is done"));
    EXPECT_EQ(card->percentColor(), look.ios().green);
}

TEST(DayProgressCardText, PercentRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(DayProgressCard::percent(0, 0), 0);
    EXPECT_EQ(DayProgressCard::percent(1, 8), 13); // 12.5
    EXPECT_EQ(DayProgressCard::percent(1, 3), 33);
    // More done than planned is not capped here, while fraction() below stops at 1. Zero of zero
    // gives 0 and must not divide.
    EXPECT_EQ(DayProgressCard::percent(5, 4), 125);
    ProgressItem over{};
    over.done = 5;
    over.total = 4;
    EXPECT_EQ(over.fraction(), 1.0);
}

TEST(WeeklyRecapTimes, MondaysAndSundayEvenings)
{
    const QDate sunday(2026, 3, 15);
    // The recap opens on Sunday at 17:00 sharp and is still due as Monday begins. An evening hour
    // alone is not enough, as Saturday 20:00 shows, and by Tuesday morning it is over.
    EXPECT_FALSE(WeeklyRecapCard::dueNow(localDateTime(sunday.addDays(-1), QTime(20, 0))));
    EXPECT_FALSE(WeeklyRecapCard::dueNow(localDateTime(sunday, QTime(16, 59))));
    EXPECT_TRUE(WeeklyRecapCard::dueNow(localDateTime(sunday, QTime(17, 0))));
    EXPECT_TRUE(WeeklyRecapCard::dueNow(localDateTime(sunday.addDays(1), QTime(0, 0))));
    EXPECT_FALSE(WeeklyRecapCard::dueNow(localDateTime(sunday.addDays(2), QTime(9, 0))));
}

TEST_F(TodayCardsTest, TheRecapShowsTheWeeksFiguresAndHidesForTheDay)
{
    // Monday 16 March.
    const QDateTime monday = localDateTime(QDate(2026, 3, 16), QTime(9, 0));
    // The data store reads `wall` and the card its own function, so both are put on the same
    // Monday.
    wall.set(monday);
    auto *card = new WeeklyRecapCard(
        settings, data, habits, money, [monday] { return monday; }, window.get());
    show();
    EXPECT_FALSE(card->isShown()) << "nothing done, kept or spent";
    // "old" is due on 8 March, eight days back, and falls outside the week though it is done. The
    // count is 1, which also picks the singular label.
    saveTasks({dueTask("in", localDateTime(monday.date(), QTime(18, 0)), true),
               dueTask("old", localDateTime(monday.date().addDays(-8), QTime(9, 0)), true)});
    card->rebuild();
    ASSERT_TRUE(card->isShown());
    EXPECT_EQ(card->values(), QStringList({QStringLiteral("1"), money.fmt(0)}));
    EXPECT_EQ(card->labels(), QStringList({"task done", "spent"}));
    EXPECT_EQ(card->closingLine(), nullptr);
    // A habit adds its figure between the other two, even at 0% kept.
    addHabit(QStringLiteral("read"), monday.date().addDays(-10));
    card->rebuild();
    EXPECT_EQ(card->labels(), QStringList({"task done", "habits kept", "spent"}));
    EXPECT_EQ(card->values()[1], QStringLiteral("0%"));
    EXPECT_EQ(card->hideButton()->toolTip(), QStringLiteral("Hide until next week"));
    QTest::mouseClick(card->hideButton(), Qt::LeftButton);
    settle();
    // Hiding is remembered in the settings as the key of the day it was done on.
    EXPECT_EQ(settings.get(SettingKeys::recap), dayKey(monday.date()));
    EXPECT_FALSE(card->isShown());
}

} // namespace zelmo
