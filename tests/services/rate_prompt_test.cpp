/*
 * Checks how RatePrompt records the first start and counts the days since. The state between the
 * two is the rate.firstSeen setting, in milliseconds: recordFirstStart() writes it unless it
 * already holds a whole number, and daysSinceFirstStart() reads it against the clock. Where the
 * age matters, a manual clock keeps it exact.
 */
#include "core/manual_clock.h"
#include "services/rate_prompt.h"
#include "services/settings_service.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(RatePrompt, WholeDaysSinceTheFirstStartCutTowardsZero)
{
    constexpr qint64 hour = 3'600'000;
    // Full 24-hour spans count, not calendar days: 47 hours give 1. A first start in the future is
    // cut towards zero as well: -30 / 24 is -1.25 and gives -1, where rounding down would give -2.
    const struct {
        std::optional<qint64> agoMs;
        int days;
    } cases[] = {
        {std::nullopt, 0}, {0, 0},         {23 * hour, 0},   {24 * hour, 1},
        {47 * hour, 1},    {49 * hour, 2}, {-30 * hour, -1}, {-2 * hour, 0},
    };
    QTemporaryDir dir;
    SettingsService settings;
    runTask(settings.init(dir.path()));
    ManualClock clock(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    for (const auto &c : cases) {
        if (c.agoMs)
            runTask(settings.set(QStringLiteral("rate.firstSeen"), clock.nowMs() - *c.agoMs));
        else
            runTask(settings.removeKey(QStringLiteral("rate.firstSeen")));
        EXPECT_EQ(runTask(RatePrompt::daysSinceFirstStart(settings, clock)), c.days) << c.agoMs.value_or(-1);
    }
}

TEST(RatePrompt, AValueThatIsNoWholeNumberReadsAsUnset)
{
    QTemporaryDir dir;
    SettingsService settings;
    runTask(settings.init(dir.path()));
    // Taken as a number, this text would give hundreds of days up to now, so 0 shows that it was
    // not converted.
    runTask(settings.set(QStringLiteral("rate.firstSeen"), QStringLiteral("1700000000000")));
    EXPECT_EQ(runTask(RatePrompt::daysSinceFirstStart(settings)), 0);
    runTask(settings.set(QStringLiteral("rate.firstSeen"), true));
    EXPECT_EQ(runTask(RatePrompt::daysSinceFirstStart(settings)), 0);
}

TEST(RatePrompt, TheFirstStartIsRecordedOnceAndKept)
{
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    const qint64 first = clock.nowMs();
    {
        SettingsService settings;
        runTask(settings.init(dir.path()));
        runTask(settings.set(QStringLiteral("rate.firstSeen"), QStringLiteral("soon")));
        runTask(RatePrompt::recordFirstStart(settings, clock));
        EXPECT_EQ(settings.value(QStringLiteral("rate.firstSeen")).toLongLong(), first);
    }
    // After 30 hours a new service on the same folder still finds the first time, and 30 / 24 is
    // cut to 1.
    clock.advance(30LL * 3600 * 1000);
    SettingsService settings;
    runTask(settings.init(dir.path()));
    runTask(RatePrompt::recordFirstStart(settings, clock));
    EXPECT_EQ(settings.value(QStringLiteral("rate.firstSeen")).toLongLong(), first);
    EXPECT_EQ(runTask(RatePrompt::daysSinceFirstStart(settings, clock)), 1);
}

} // namespace zelmo
