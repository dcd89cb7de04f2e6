/*
 * Tests the calendar steps and the handling of the TZ variable. The steps work on wall-clock time
 * and calendar dates, not on elapsed seconds. The last two tests change TZ for the whole process,
 * so each saves it first and restores it at the end.
 */
#include "core/local_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zelmo {

// CTest runs these in Europe/Berlin: clocks go forward on 29 March 2026 at
// 02:00 and back on 25 October 2026 at 03:00.

TEST(LocalTime, DayStepsKeepTheWallClockAcrossDaylightSaving)
{
    const QDateTime nine(QDate(2026, 3, 28), QTime(9, 0));
    EXPECT_EQ(addDaysKeepingTime(nine, 1), QDateTime(QDate(2026, 3, 29), QTime(9, 0)));
    // The night loses an hour, so the same clock time comes 23 hours later, not 24.
    EXPECT_EQ(nine.secsTo(addDaysKeepingTime(nine, 1)), 23 * 3600);
    const QDateTime allDay(QDate(2026, 10, 24), QTime(23, 59));
    EXPECT_EQ(addDaysKeepingTime(allDay, 7), QDateTime(QDate(2026, 10, 31), QTime(23, 59)));
}

TEST(LocalTime, MonthStepsOverflowInsteadOfClamping)
{
    // Surplus days run into the next month: 31 January 2026 plus one month is "31 February", three
    // days past the 28th, hence 3 March. In the leap year 2028 it is 2 March.
    const struct {
        QDate from;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2026, 1, 31), 1, QDate(2026, 3, 3)},  {QDate(2028, 1, 31), 1, QDate(2028, 3, 2)},
        {QDate(2026, 3, 3), 1, QDate(2026, 4, 3)},   {QDate(2026, 12, 15), 1, QDate(2027, 1, 15)},
        {QDate(2028, 2, 29), 12, QDate(2029, 3, 1)}, {QDate(2026, 5, 31), 1, QDate(2026, 7, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addMonthsOverflowing(c.from, c.months), c.expected) << c.from.toString(Qt::ISODate).toStdString();
}

TEST(LocalTime, StartUpNamesTheSystemZoneOnlyWhenTzIsUnset)
{
    const QByteArray saved = qgetenv("TZ");
    qunsetenv("TZ");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    qputenv("TZ", "America/New_York");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "America/New_York");
    EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), -4 * 3600);
    qputenv("TZ", saved);
    // Makes the C library take up the restored TZ.
    tzset();
}

TEST(LocalTime, ReloadingKeepsTheZoneTzNames)
{
    const QByteArray saved = qgetenv("TZ");
    reloadLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), saved);
    EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
    // With TZ unset, reloading must leave it unset, unlike pinLocalTimeZone().
    qunsetenv("TZ");
    reloadLocalTimeZone();
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
    qputenv("TZ", saved);
    tzset();
}

} // namespace zelmo
