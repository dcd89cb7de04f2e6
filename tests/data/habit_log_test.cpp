/*
 * Tests a map from calendar days to whole numbers whose keys are either QDate values or texts such
 * as 2026-03-14. Both forms name the same entry, and iteration goes by date whatever the order of
 * insertion. Writing under a bad key throws, while reading or removing treats it as a day that is
 * absent.
 */
#include "core/day_keys.h"
#include "core/format_error.h"
#include "data/habit_log.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(HabitLog, KeepsOneValuePerDayInDateOrder)
{
    HabitLog log;
    log.insert(QStringLiteral("2026-03-14"), 2);
    log.insert(QStringLiteral("2024-02-29"), 1);
    log.insert(QDate(2026, 3, 1), 5);
    // The same day again: 3 replaces 2 and the size stays at three.
    log.insert(QStringLiteral("2026-03-14"), 3);
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(log.keys(),
              (QStringList{QStringLiteral("2024-02-29"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-14")}));
    QList<QDate> days;
    QList<int> values;
    for (auto it = log.cbegin(); it != log.cend(); ++it) {
        days << it.day();
        values << it.value();
    }
    EXPECT_EQ(days, (QList<QDate>{QDate(2024, 2, 29), QDate(2026, 3, 1), QDate(2026, 3, 14)}));
    EXPECT_EQ(values, (QList<int>{1, 5, 3}));

    EXPECT_EQ(log.value(QStringLiteral("2026-03-01")), 5);
    EXPECT_EQ(log.value(QDate(2026, 3, 14)), 3);
    EXPECT_EQ(log.value(QDate(2026, 3, 13), -1), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("2024-02-29")));
    EXPECT_FALSE(log.contains(QStringLiteral("2024-02-28")));

    EXPECT_EQ(log.remove(QStringLiteral("2026-03-01")), 1);
    // remove answers how many entries went, so a second try gives 0.
    EXPECT_EQ(log.remove(QStringLiteral("2026-03-01")), 0);
    EXPECT_EQ(log.keys(), (QStringList{QStringLiteral("2024-02-29"), QStringLiteral("2026-03-14")}));
}

TEST(HabitLog, OnlyDayKeysInTheirWrittenFormNameADay)
{
    // Among the reasons for refusal are a missing zero, a day that does not exist, a short year, a
    // wrong separator, a trailing space and a year outside 1 to 9999.
    const char *const refused[] = {"",           "2026-3-14",   "2026-02-30", "26-03-14", "2026/03/14", "2026-03-14 ",
                                   "0000-01-01", "10000-01-01", "abcd-ef-gh"};
    HabitLog log;
    log.insert(QStringLiteral("0001-01-01"), 1);
    log.insert(QStringLiteral("9999-12-31"), 1);
    for (const char *key : refused) {
        EXPECT_THROW(log.insert(QString::fromUtf8(key), 1), FormatError) << key;
        EXPECT_FALSE(log.contains(QString::fromUtf8(key))) << key;
        EXPECT_EQ(log.value(QString::fromUtf8(key), 7), 7) << key;
        EXPECT_EQ(log.remove(QString::fromUtf8(key)), 0) << key;
    }
    EXPECT_THROW(log.insert(QDate(), 1), FormatError);
    EXPECT_EQ(log.keys(), (QStringList{QStringLiteral("0001-01-01"), QStringLiteral("9999-12-31")}));
}

TEST(HabitLog, EqualLogsCompareEqual)
{
    HabitLog a;
    HabitLog b;
    // The two logs are filled in opposite order and through both kinds of key, yet must be equal.
    a.insert(QDate(2026, 1, 2), 1);
    a.insert(QDate(2026, 1, 1), 2);
    b.insert(dayKey(QDate(2026, 1, 1)), 2);
    b.insert(dayKey(QDate(2026, 1, 2)), 1);
    EXPECT_TRUE(a == b);
    b.insert(QDate(2026, 1, 2), 4);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(HabitLog() == HabitLog());
}

} // namespace zelmo
