/*
 * Checks the rules that turn one due time and reminder into the next when a time, a day or a
 * reminder is chosen. Now is passed in with each change, so the tables need no clock. All day is
 * not a flag of its own but the time 23:59, which is why many cases turn on whether a value has a
 * real time of day.
 */
#include "data/task_when.h"

#include <gtest/gtest.h>

namespace zelmo {

// Under TZ=Europe/Berlin; the clocks go forward at 02:00 on 29 March 2026.

namespace {

// Friday 13 March 2026 is "today" in most cases.
const QDate kToday(2026, 3, 13);
// Counted from kToday, which must stand above it: such constants are set up from top to bottom
// within a file.
const QDate kTomorrow = kToday.addDays(1);
const QDate kYesterday = kToday.addDays(-1);

QDateTime on(const QDate &date, int h, int m, int s = 0)
{
    return QDateTime(date, QTime(h, m, s));
}

TaskWhen due(const QDateTime &time, bool remind = false)
{
    return TaskWhen(time, remind);
}

TaskWhen allDay(const QDate &date)
{
    return TaskWhen(TaskWhen::endOf(date), false);
}

struct Case {
    const char *what;
    TaskWhen result;
    TaskWhen expected;
};

// Due time and reminder are compared apart, so a failure shows which one is wrong; two missing due
// times count as equal.
void check(const std::initializer_list<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.due(), c.expected.due());
        EXPECT_EQ(c.result.remind(), c.expected.remind());
    }
}

} // namespace

// Only hour and minute count, so a task set for exactly 23:59 is an all-day one too. Midnight is a
// real time and must not be taken for a missing one.
TEST(TaskWhen, AllDayIsTwentyThreeFiftyNineWhateverTheSeconds)
{
    EXPECT_TRUE(TaskWhen::isAllDay(on(kToday, 23, 59)));
    EXPECT_TRUE(TaskWhen::isAllDay(on(kToday, 23, 59, 30)));
    EXPECT_FALSE(TaskWhen::isAllDay(on(kToday, 23, 58, 59)));
    EXPECT_FALSE(TaskWhen::isAllDay(on(kToday, 0, 0)));
    EXPECT_EQ(TaskWhen::endOf(kToday), on(kToday, 23, 59));
    EXPECT_EQ(TaskWhen::endOf(on(kToday, 8, 15)), on(kToday, 23, 59));

    EXPECT_FALSE(TaskWhen().hasTime());
    EXPECT_FALSE(TaskWhen().remind());
    EXPECT_FALSE(allDay(kToday).hasTime());
    EXPECT_TRUE(due(on(kToday, 0, 0)).hasTime());
}

TEST(TaskWhen, NextLineKeepsOnlyTheDay)
{
    const QDate friday(2026, 3, 20);
    check({
        {"Friday 18:30 with a reminder", due(on(friday, 18, 30), true).nextLine(), allDay(friday)},
        {"all day stays all day", allDay(friday).nextLine(), allDay(friday)},
        {"no due time", TaskWhen().nextLine(), TaskWhen()},
    });
}

// The day is the due day, or today when there is none or it is past. If the chosen time on that
// day is not after now, the next day is taken: 18:00 asked for at 19:00 gives tomorrow. Choosing a
// time also turns the reminder on.
TEST(TaskWhen, WithTimePicksTheFirstMomentAfterNow)
{
    check({
        {"all day today, 18:00 at 19:00: tomorrow", allDay(kToday).withTime(18, 0, on(kToday, 19, 0)),
         due(on(kTomorrow, 18, 0), true)},
        {"all day today, 18:00 at 17:00: today", allDay(kToday).withTime(18, 0, on(kToday, 17, 0)),
         due(on(kToday, 18, 0), true)},
        {"three days ahead keeps the date", allDay(kToday.addDays(3)).withTime(7, 15, on(kToday, 19, 0)),
         due(on(kToday.addDays(3), 7, 15), true)},
        {"no due time, later today", TaskWhen().withTime(20, 0, on(kToday, 19, 0)), due(on(kToday, 20, 0), true)},
        {"a past due date moves to today", due(on(kYesterday, 9, 0)).withTime(20, 0, on(kToday, 19, 0)),
         due(on(kToday, 20, 0), true)},
        {"exactly now is not after now", TaskWhen().withTime(19, 0, on(kToday, 19, 0)),
         due(on(kTomorrow, 19, 0), true)},
        {"midnight just past gives the coming midnight", TaskWhen().withTime(0, 0, on(kToday, 23, 30)),
         due(on(kTomorrow, 0, 0), true)},
        {"just after midnight, later that night", TaskWhen().withTime(0, 30, on(kToday, 0, 10)),
         due(on(kToday, 0, 30), true)},
        {"a time in the skipped hour moves forward",
         allDay(QDate(2026, 3, 29)).withTime(2, 30, on(QDate(2026, 3, 28), 20, 0)),
         due(on(QDate(2026, 3, 29), 3, 30), true)},
    });
}

// The time of day moves along while the new moment is still ahead; otherwise the day becomes all
// day and the reminder goes off. At 15:00, a task of 14:00 keeps its time when moved to tomorrow,
// but not when moved to today.
TEST(TaskWhen, WithDayKeepsTheTimeOnlyWhileItIsAhead)
{
    const QDateTime at15 = on(kToday, 15, 0);
    check({
        {"today 14:00 to tomorrow, reminder kept on", due(on(kToday, 14, 0), true).withDay(kTomorrow, at15),
         due(on(kTomorrow, 14, 0), true)},
        {"today 14:00 to tomorrow, reminder kept off", due(on(kToday, 14, 0), false).withDay(kTomorrow, at15),
         due(on(kTomorrow, 14, 0), false)},
        {"all day to tomorrow: all day, no reminder", allDay(kToday).withDay(kTomorrow, at15), allDay(kTomorrow)},
        {"yesterday 14:00 to today at 15:00: all day", due(on(kYesterday, 14, 0), true).withDay(kToday, at15),
         allDay(kToday)},
        {"no due time to a day: all day", TaskWhen().withDay(kTomorrow, at15), allDay(kTomorrow)},
        {"no day clears everything", due(on(kToday, 16, 0), true).withDay(std::nullopt, at15), TaskWhen()},
        {"into the skipped hour",
         due(on(QDate(2026, 3, 28), 2, 30), true).withDay(QDate(2026, 3, 29), on(QDate(2026, 3, 27), 9, 0)),
         due(on(QDate(2026, 3, 29), 3, 30), true)},
    });
}

// A reminder needs a time of day. A real one is kept even when past, like 07:05 at 10:00. Without
// one, 09:00 on the due day is used if still ahead, and otherwise an hour from now with the
// seconds cut off, so 23:30:59 gives 00:30 the next day.
TEST(TaskWhen, WithRemindChoosesATimeWhenThereIsNone)
{
    const QDate nextMonday(2026, 3, 16);
    check({
        {"08:00 without a due time: 09:00 today", TaskWhen().withRemind(true, on(kToday, 8, 0)),
         due(on(kToday, 9, 0), true)},
        {"10:37:45 without a due time: 11:37:00",
         TaskWhen().withRemind(true, QDateTime(kToday, QTime(10, 37, 45, 250))), due(on(kToday, 11, 37), true)},
        {"all day next Monday: 09:00 that Monday", allDay(nextMonday).withRemind(true, on(kToday, 10, 0)),
         due(on(nextMonday, 9, 0), true)},
        {"all day today at 23:30: half past midnight", allDay(kToday).withRemind(true, on(kToday, 23, 30, 59)),
         due(on(kTomorrow, 0, 30), true)},
        {"a time of day is kept", due(on(kToday, 7, 5)).withRemind(true, on(kToday, 10, 0)),
         due(on(kToday, 7, 5), true)},
        {"off keeps the due time", due(on(kToday, 18, 0), true).withRemind(false, on(kToday, 10, 0)),
         due(on(kToday, 18, 0), false)},
        {"off without a due time", TaskWhen().withRemind(false, on(kToday, 10, 0)), TaskWhen()},
    });
}

TEST(TaskWhen, AnHourFromNowCountsElapsedTimeWhenTheClocksGoBack)
{
    // 02:20 after the clocks went back on 25 October is 01:20 UTC.
    const QDateTime secondTwoTwenty = QDateTime(QDate(2026, 10, 25), QTime(1, 20, 40), Qt::UTC).toLocalTime();
    // Holds only in the expected time zone, and stops the test early in another.
    ASSERT_EQ(secondTwoTwenty.time(), QTime(2, 20, 40));
    // 24 October is over, so its 09:00 cannot be used and an hour from now is taken: 01:20:40 UTC
    // becomes 02:20 UTC, which is 03:20 local time.
    const TaskWhen when = allDay(QDate(2026, 10, 24)).withRemind(true, secondTwoTwenty);
    ASSERT_TRUE(when.due());
    EXPECT_EQ(when.due()->toUTC(), QDateTime(QDate(2026, 10, 25), QTime(2, 20), Qt::UTC));
    EXPECT_TRUE(when.remind());
}

} // namespace zelmo
