/*
 * Checks that a week start or currency set on the shared calendar settings reaches the habit and
 * money stores without a reload.
 */
#include "all_stores_fixture.h"

namespace zelmo {

using CalendarSettingsTest = AllStoresTest;

TEST_F(CalendarSettingsTest, TheHabitAndMoneyStoresReadTheWeekStartAndCurrencyGiven)
{
    // Saturday 14 March 2026.
    Habit read(QStringLiteral("h"), QStringLiteral("Read"));
    read.created = t.clock.now().addDays(-20);
    runTask(habits.save(read));
    runTask(habits.toggle(habits.habits().first(), t.clock.now().date().addDays(-6))); // Sunday the 8th
    // Days count from Monday as 1. From Saturday the 14th, the week began on the 9th, the 8th or
    // that same day; only the Sunday start takes in the tick made on the 8th.
    const struct {
        int weekStart;
        QDate moneyWeek;
        int doneThisWeek;
    } cases[] = {
        {1, QDate(2026, 3, 9), 0},
        {7, QDate(2026, 3, 8), 1},
        {6, QDate(2026, 3, 14), 0},
    };
    for (const auto &c : cases) {
        calendar.setWeekStart(c.weekStart);
        EXPECT_EQ(habits.weekStart(), c.weekStart);
        EXPECT_EQ(money.rangeFor(Period::week).start.date(), c.moneyWeek) << c.weekStart;
        EXPECT_EQ(habits.doneThisWeek(*habits.habits().first()), c.doneThisWeek) << c.weekStart;
    }
    calendar.setCurrency(QStringLiteral("£"));
    EXPECT_EQ(money.symbol(), QStringLiteral("£"));
    EXPECT_EQ(money.fmt(12.5), QStringLiteral("£12.5"));
}

} // namespace zelmo
