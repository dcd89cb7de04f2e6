/*
 * Checks the day arithmetic built on local time: reading and writing day keys, stepping by days,
 * finding the start of a week, and resolving a clock time the zone skips. A day is stood for by
 * its local midnight, so results are compared with at(...) and, where it matters, passed through
 * isMidnight. The expected values hold only in the Berlin zone, since the clock changes and the
 * UTC case depend on it.
 */
#include "core/day_keys.h"
#include "core/format_error.h"
#include "core/local_time.h"

#include <gtest/gtest.h>

namespace zelmo {

// These run under TZ=Europe/Berlin: clocks go forward at 02:00 on
// 29 March 2026 and back at 03:00 on 25 October 2026.

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

bool isMidnight(const QDateTime &t)
{
    // Validity is asked first, so a date time that failed to build never counts as midnight.
    return t.isValid() && t.time() == QTime(0, 0);
}

} // namespace

TEST(LocalTime, ATimeInTheSkippedHourMovesForwardByTheSkip)
{
    // 02:30 does not exist on this day, so the one-hour skip is added and 03:30 comes out. The
    // times on either side of the gap, 01:59 and 03:00, stay as given.
    const QDateTime t = localDateTime(QDate(2026, 3, 29), QTime(2, 30));
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.time(), QTime(3, 30));
    EXPECT_EQ(t.date(), QDate(2026, 3, 29));
    EXPECT_EQ(localDateTime(QDate(2026, 3, 29), QTime(3, 0)), at(2026, 3, 29, 3, 0));
    EXPECT_EQ(localDateTime(QDate(2026, 3, 29), QTime(1, 59)), at(2026, 3, 29, 1, 59));
    EXPECT_FALSE(localDateTime(QDate(), QTime(1, 0)).isValid());
}

TEST(DayKeys, KeysArePaddedAndReadBackAtMidnight)
{
    struct Case {
        QDateTime moment;
        const char *key;
    };
    const Case cases[] = {
        {at(2024, 3, 7, 18, 45), "2024-03-07"},
        {at(987, 1, 5), "0987-01-05"},
        {at(2026, 12, 31, 23, 59), "2026-12-31"},
        // A moment given in UTC counts by its local date (00:30 in Berlin).
        {QDateTime(QDate(2026, 6, 30), QTime(22, 30), Qt::UTC), "2026-07-01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dayKey(c.moment), QString::fromLatin1(c.key));
        const QDateTime back = parseDayKey(QString::fromLatin1(c.key));
        EXPECT_TRUE(isMidnight(back));
        EXPECT_EQ(dayKey(back), QString::fromLatin1(c.key));
    }
    EXPECT_EQ(parseDayKey(QStringLiteral("0987-01-05")), at(987, 1, 5));
    // Written by hand or by an older device: unpadded pieces still read.
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-3-7")), at(2024, 3, 7));
}

TEST(DayKeys, KeysThatAreNotThreeNumbersOrNoDateAreRefused)
{
    // The list mixes keys with too few, too many, empty or non-numeric pieces with well-formed
    // ones that name no real day, such as 2024-02-30. The trailing space shows that a key is not
    // trimmed first.
    for (const char *key : {"", "2024-03", "2024-03-07-1", "2024-0x-07", "2024--07", "2024-03-07 ", "-2024-03-07",
                            "2024-02-30", "2024-13-01", "2024-00-10"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(parseDayKey(QString::fromLatin1(key)), FormatError);
    }
}

TEST(DayKeys, AddDaysStepsCalendarDaysAndLandsOnMidnight)
{
    struct Case {
        QDateTime from;
        int n;
        QDateTime expected;
    };
    const Case cases[] = {
        {at(2026, 1, 31), 1, at(2026, 2, 1)},
        {at(2026, 3, 1), -1, at(2026, 2, 28)},
        {at(2024, 3, 1), -1, at(2024, 2, 29)},
        {at(2026, 12, 31, 18, 45), 1, at(2027, 1, 1)},
        {at(2026, 3, 14, 18, 45), 0, at(2026, 3, 14)},
        {at(2026, 1, 10), -40, at(2025, 12, 1)},
        // Over both changes of the clocks the result stays at midnight.
        {at(2026, 3, 28, 12, 0), 1, at(2026, 3, 29)},
        {at(2026, 3, 28, 23, 30), 2, at(2026, 3, 30)},
        {at(2026, 10, 24, 0, 30), 1, at(2026, 10, 25)},
        {at(2026, 10, 25, 23, 0), -1, at(2026, 10, 24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.n));
        // The time of day does not carry over: 23:30 on 28 March plus 2 gives 00:00 on 30 March,
        // not 23:30.
        const QDateTime result = addDays(c.from, c.n);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(isMidnight(result));
    }
    // A 23-hour and a 25-hour day.
    EXPECT_EQ(at(2026, 3, 29).secsTo(addDays(at(2026, 3, 29), 1)), 23 * 3600);
    // Adding a fixed 24 hours here would give 23:00 on the same 25 October, so days must be
    // stepped by the calendar.
    EXPECT_EQ(at(2026, 10, 25).secsTo(addDays(at(2026, 10, 25), 1)), 25 * 3600);
    EXPECT_EQ(dayOnly(at(2026, 10, 25, 23, 59)), at(2026, 10, 25));
}

TEST(DayKeys, WeeksStartOnTheChosenDay)
{
    const QDateTime wednesday = at(2026, 3, 18, 15, 20);
    const QDateTime sunday = at(2026, 3, 22, 8, 0);
    struct Case {
        QDateTime moment;
        int weekStart;
        QDateTime expected;
    };
    const Case cases[] = {
        {wednesday, 1, at(2026, 3, 16)},
        {wednesday, 3, at(2026, 3, 18)},
        {wednesday, 4, at(2026, 3, 12)},
        {wednesday, 7, at(2026, 3, 15)},
        {sunday, 1, at(2026, 3, 16)},
        {sunday, 7, at(2026, 3, 22)},
        {at(2026, 3, 16), 1, at(2026, 3, 16)},
        // The week that holds the night the clocks go forward.
        {at(2026, 3, 31, 9, 0), 1, at(2026, 3, 30)},
        {at(2026, 3, 30, 9, 0), 7, at(2026, 3, 29)},
        // Out-of-range week starts count as the nearest real day.
        {wednesday, 0, at(2026, 3, 16)},
        {wednesday, 12, at(2026, 3, 15)},
    };
    // Week starts run from 1 for Monday to 7 for Sunday. Wednesday 18 March with start 4 goes back
    // six days to Thursday 12 March; a moment already on the start day stays on its date. A start
    // of 0 is taken as 1 and 12 as 7.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString() + " from " + std::to_string(c.weekStart));
        EXPECT_EQ(startOfWeek(c.moment, c.weekStart), c.expected);
    }
}

} // namespace zelmo
