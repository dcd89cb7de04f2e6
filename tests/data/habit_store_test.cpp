/*
 * Runs the habit store against a database and compares what it gives back after each change. The
 * tests add habits, write days with setValue or toggle, then check the lists, logs, progress and
 * streaks held in memory. Where the stored rows matter, they query the tables directly or load the
 * data again. Days are counted from t.clock. runTask finishes one asynchronous call before the
 * next line, except in the test of overlapping toggles, which starts three calls before waiting
 * for any.
 */
#include "core/day_keys.h"
#include "stores_fixture.h"
#include "support/diag_file.h"

#include <QSignalSpy>

namespace zelmo {

namespace {

// The creation time matters to the tests: it decides the first day a habit counts from and its
// place in the list after a load.
Habit habit(const QString &id, const QDateTime &created)
{
    Habit h(id, QStringLiteral("Habit ") + id);
    h.created = created;
    return h;
}

QStringList idsOf(const QList<HabitPtr> &list)
{
    QStringList ids;
    for (const HabitPtr &h : list)
        ids << h->id;
    return ids;
}

struct HabitStoreTest : StoresTest {
    // Saves the habit and hands back the store's record of it.
    HabitPtr add(const Habit &h)
    {
        // The tests go on with the listed record, looked up by id, and not with the Habit they
        // passed in. Null means that the save left no habit with that id in the list.
        runTask(habits.save(h));
        for (const HabitPtr &listed : habits.habits())
            if (listed->id == h.id)
                return listed;
        return nullptr;
    }
};

} // namespace

TEST_F(HabitStoreTest, ValuesAreKeptPerDayAndZeroOrLessClearsTheDay)
{
    Habit count = habit(QStringLiteral("w"), t.clock.now().addDays(-30));
    count.type = QStringLiteral("count");
    count.target = 8;
    const HabitPtr water = add(count);
    const QDate today = t.clock.now().date();
    // Made after add, so the signal from saving the habit is not counted below.
    QSignalSpy changed(&habits, &HabitStore::changed);

    // The target is 8, so 5 is kept but is not done. The first toggle lifts 5 to 8 and the second
    // takes 8 to 0, which makes three changes with this one.
    runTask(habits.setValue(water, today, 5));
    EXPECT_EQ(habits.valueOn(*water, today), 5);
    EXPECT_FALSE(habits.doneOn(*water, today));
    runTask(habits.toggle(water, today)); // a partly counted day is completed
    EXPECT_EQ(habits.valueOn(*water, today), 8);
    EXPECT_TRUE(habits.doneOn(*water, today));
    runTask(habits.toggle(water, today)); // and a done one cleared
    EXPECT_EQ(habits.valueOn(*water, today), 0);
    // A cleared day leaves the log altogether; it is not held as a zero.
    EXPECT_FALSE(habits.logs().value(water->id).contains(dayKey(today)));
    EXPECT_EQ(changed.count(), 3);

    runTask(habits.setValue(water, today.addDays(-1), 3));
    runTask(habits.setValue(water, today.addDays(-1), -2));
    EXPECT_EQ(habits.valueOn(*water, today.addDays(-1)), 0);
    // Clearing a day keeps its row and sets del to 1, so both today and yesterday still have one
    // row each.
    const Rows rows = t.query(QStringLiteral("SELECT day, value, del FROM habit_logs ORDER BY day"));
    ASSERT_EQ(rows.size(), 2);
    for (const Row &row : rows)
        EXPECT_EQ(row.value(QStringLiteral("del")), qint64(1))
            << row.value(QStringLiteral("day")).toString().toStdString();

    const HabitPtr check = add(habit(QStringLiteral("c"), t.clock.now()));
    runTask(habits.toggle(check, today));
    EXPECT_EQ(habits.valueOn(*check, today), 1);
    // A second store on the same database can know the values only from the rows. Today's water
    // row is marked deleted and must load as 0.
    HabitStore fresh(*t.store, settings);
    runTask(fresh.load());
    EXPECT_EQ(fresh.valueOn(*check, today), 1);
    EXPECT_EQ(fresh.valueOn(*water, today), 0);
}

TEST_F(HabitStoreTest, DueTodayProgressAndTheWeek)
{
    // Saturday 14 March 2026.
    const QDate today = t.clock.now().date();
    const HabitPtr daily = add(habit(QStringLiteral("daily"), t.clock.now().addDays(-40)));
    Habit weekdays = habit(QStringLiteral("workdays"), t.clock.now().addDays(-40));
    weekdays.freq = QStringLiteral("weekdays");
    // 31 is binary 11111, five days of the week. The habit is therefore missing from Saturday's
    // due list but counts on Friday.
    weekdays.weekdays = 31;
    const HabitPtr workdays = add(weekdays);
    Habit old = habit(QStringLiteral("archived"), t.clock.now().addDays(-40));
    old.archived = true;
    const HabitPtr archived = add(old);
    add(habit(QStringLiteral("fresh"), t.clock.now()));

    EXPECT_EQ(idsOf(habits.active()),
              (QStringList{QStringLiteral("daily"), QStringLiteral("workdays"), QStringLiteral("fresh")}));
    EXPECT_EQ(idsOf(habits.dueToday()), (QStringList{QStringLiteral("daily"), QStringLiteral("fresh")}));
    EXPECT_EQ(habits.doneTodayCount(), 0);
    runTask(habits.toggle(daily, today));
    // The archived habit is done as well, yet the count stays at 1 and the progress at 1 of 2 due
    // habits.
    runTask(habits.toggle(archived, today));
    EXPECT_EQ(habits.doneTodayCount(), 1);
    EXPECT_DOUBLE_EQ(habits.dayProgress(today), 0.5);

    // Friday: three habits started and scheduled; "fresh" starts later.
    const QDate friday = today.addDays(-1);
    runTask(habits.toggle(workdays, friday));
    // Workdays is done and daily is not, so 0.5 is one of two: the archived habit does not count
    // here either.
    EXPECT_DOUBLE_EQ(habits.dayProgress(friday), 0.5);
    // No habit had started 100 days ago; a day with nothing scheduled gives 0.
    EXPECT_DOUBLE_EQ(habits.dayProgress(today.addDays(-100)), 0.0);

    // The week runs from the settings' week start.
    runTask(habits.toggle(daily, today.addDays(-6))); // Sunday the 8th
    // With Monday as the first day, the week began on the 9th and holds only Saturday's tick. With
    // 7 it begins on Sunday the 8th, so both ticks count.
    EXPECT_EQ(habits.weekStart(), 1);
    EXPECT_EQ(habits.doneThisWeek(*daily), 1);
    runTask(settings.set(QStringLiteral("weekStart"), 7));
    EXPECT_EQ(habits.doneThisWeek(*daily), 2);
    EXPECT_EQ(habits.statsFor(*daily).recentWeeks.last(), 2);
}

TEST_F(HabitStoreTest, StartDaysAndRates)
{
    const QDate today = t.clock.now().date();
    EXPECT_EQ(habits.overallRate(7), 0.0);
    const HabitPtr a = add(habit(QStringLiteral("a"), t.clock.now()));
    const HabitPtr b = add(habit(QStringLiteral("b"), t.clock.now().addDays(-100)));
    EXPECT_EQ(habits.startDay(*a), today);
    // A value logged before the creation day moves the start back to that day.
    runTask(habits.setValue(a, today.addDays(-31), 1));
    EXPECT_EQ(habits.startDay(*a), today.addDays(-31));

    // a: 1 of its days since the start in the last week is done (none);
    // b: done on 3 of the 6 days before today.
    for (int ago : {1, 2, 3})
        runTask(habits.toggle(b, today.addDays(-ago)));
    // The overall rate is the mean of the habits' own rates, here 0.25. Today is not done yet and
    // is left out of the days counted, which is why b has 3 of 6.
    EXPECT_DOUBLE_EQ(habits.overallRate(7), (0.0 + 0.5) / 2);
    EXPECT_DOUBLE_EQ(habits.statsFor(*b).rate7, 0.5);
    // An open today does not break the streak of the three days before it.
    EXPECT_EQ(habits.statsFor(*b).currentStreak, 3);
}

TEST_F(HabitStoreTest, LoadSortsByCreationAndSkipsRowsItCannotRead)
{
    DiagFile log;
    runTask(habits.save(habit(QStringLiteral("young"), t.clock.now())));
    runTask(habits.save(habit(QStringLiteral("old"), t.clock.now().addDays(-9))));
    EXPECT_EQ(idsOf(habits.habits()), (QStringList{QStringLiteral("young"), QStringLiteral("old")}));
    // These rows go in by SQL, behind the store's back, so the lists change only with the reload.
    t.query(QStringLiteral("INSERT INTO habits (id, name, created) VALUES ('broken', 'No columns', NULL)"));
    t.query(QStringLiteral("INSERT INTO habit_logs (habit_id, day, value) VALUES ('old', '2026-3-1', 1), "
                           "('old', 'yesterday', 1), ('old', '2026-03-02', 1)"));
    runTask(t.store->reload()); // the reload hook reloads the habits
    EXPECT_EQ(idsOf(habits.habits()), (QStringList{QStringLiteral("old"), QStringLiteral("young")}));
    EXPECT_EQ(habits.logs().value(QStringLiteral("old")).keys(), QStringList{QStringLiteral("2026-03-02")});
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/habit_store:load: FormatError")).size(), 1);
    // Two log rows have bad days, yet one line is written for them together.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/habit_store:logs: FormatError")).size(), 1);
}

TEST_F(HabitStoreTest, UndoingADeletionBringsBackTheHabitAndEveryLogDay)
{
    const QDate today = t.clock.now().date();
    const HabitPtr read = add(habit(QStringLiteral("read"), t.clock.now().addDays(-10)));
    const HabitPtr other = add(habit(QStringLiteral("other"), t.clock.now().addDays(-10)));
    // Stores 1, 3 and 6 for today, two days ago and five days ago, so each day can be told apart
    // after the undo.
    for (int ago : {0, 2, 5})
        runTask(habits.setValue(read, today.addDays(-ago), ago + 1));
    runTask(habits.setValue(other, today, 1));

    DeletionPtr deletion = runTask(habits.deleteHabit(read));
    EXPECT_EQ(idsOf(habits.habits()), QStringList{QStringLiteral("other")});
    EXPECT_FALSE(habits.logs().contains(QStringLiteral("read")));
    EXPECT_EQ(t.query(QStringLiteral("SELECT sq FROM habit_logs WHERE del=1")).size(), 3);

    runTask(deletion->undo());
    // The habit returns to its old place ahead of the other one, not to the end.
    EXPECT_EQ(idsOf(habits.habits()), (QStringList{QStringLiteral("read"), QStringLiteral("other")}));
    EXPECT_EQ(habits.valueOn(*read, today.addDays(-5)), 6);
    EXPECT_EQ(habits.logs().value(QStringLiteral("read")).size(), 3);
    EXPECT_EQ(habits.valueOn(*other, today), 1);
    EXPECT_TRUE(t.query(QStringLiteral("SELECT id FROM habits WHERE del=1")).isEmpty());
}

TEST_F(HabitStoreTest, AToggleWhileTheDayIsBeingWrittenIsIgnored)
{
    const QDate today = t.clock.now().date();
    const HabitPtr read = add(habit(QStringLiteral("read"), t.clock.now().addDays(-3)));
    // A QCoro task starts running when it is called, so the day is already marked as being written
    // before anything waits for it. The mark covers one habit and one day: the second call for
    // today is dropped, while yesterday's goes through.
    QCoro::Task<> first = habits.toggle(read, today);
    EXPECT_TRUE(habits.isWriting(read->id, today));
    EXPECT_FALSE(habits.isWriting(read->id, today.addDays(-1)));
    QCoro::Task<> second = habits.toggle(read, today);
    QCoro::Task<> otherDay = habits.toggle(read, today.addDays(-1));
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(otherDay));
    EXPECT_FALSE(habits.isWriting(read->id, today));
    EXPECT_TRUE(habits.doneOn(*read, today)) << "the second toggle would have cleared the day again";
    EXPECT_TRUE(habits.doneOn(*read, today.addDays(-1)));
    EXPECT_EQ(t.query(QStringLiteral("SELECT day FROM habit_logs WHERE del=0")).size(), 2);
    // Once written, the day toggles again.
    runTask(habits.toggle(read, today));
    EXPECT_FALSE(habits.doneOn(*read, today));
}

TEST_F(HabitStoreTest, AValueWrittenForAHabitNoLongerListedLeavesNoLogBehind)
{
    const QDate today = t.clock.now().date();
    const HabitPtr read = add(habit(QStringLiteral("read"), t.clock.now().addDays(-3)));
    runTask(habits.setValue(read, today.addDays(-1), 1));
    // A copy of the log with one day in it, held to show that the delete and the late write do not
    // reach into it.
    const HabitLog before = habits.logs().value(read->id);
    runTask(habits.deleteHabit(read));
    // A row still holding the record taken before the delete.
    runTask(habits.setValue(read, today, 1));
    EXPECT_TRUE(habits.habits().isEmpty());
    EXPECT_FALSE(habits.logs().contains(read->id));
    EXPECT_EQ(before.keys(), QStringList{dayKey(today.addDays(-1))}) << "a copy taken before is not changed";
}

} // namespace zelmo
