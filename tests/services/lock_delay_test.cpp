/*
 * Checks the waits that follow wrong PIN tries: their length, their wording and how they are kept
 * in the settings. Each miss is noted through the delay object, which stores the count and the end
 * of the wait; the time left is then worked out against a clock the test moves by hand.
 */
#include "core/manual_clock.h"
#include "services/lock_delay.h"
#include "services/settings_service.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(LockDelay, WaitsGrowFromTheThirdMissAndStopAtFiveMinutes)
{
    // From the third miss the wait doubles: 1000 ms, 2000, 4000, up to 256000 at the eleventh. The
    // twelfth would be 512000 and is held at 300000. The last row guards against a doubling that
    // overflows at a huge count.
    const struct {
        int misses;
        qint64 ms;
    } cases[] = {{0, 0},       {1, 0},       {2, 0},       {3, 1000},    {4, 2000},        {5, 4000},
                 {10, 128000}, {11, 256000}, {12, 300000}, {40, 300000}, {1 << 20, 300000}};
    for (const auto &c : cases)
        EXPECT_EQ(LockDelay::waitAfter(c.misses), c.ms) << c.misses;
    EXPECT_EQ(LockDelay::waitText(0), QString());
    EXPECT_EQ(LockDelay::waitText(1), QStringLiteral("Try again in 1 second."));
    EXPECT_EQ(LockDelay::waitText(59000), QStringLiteral("Try again in 59 seconds."));
    // Times are rounded up, so 61 seconds reads as 2 minutes and never promises too short a wait.
    EXPECT_EQ(LockDelay::waitText(61000), QStringLiteral("Try again in 2 minutes."));
}

TEST(LockDelay, AClockSetBackWaitsNoLongerThanTheLongestWait)
{
    QTemporaryDir dir;
    SettingsService settings;
    runTask(settings.init(dir.path()));
    ManualClock wall(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    LockDelay delay(settings, wall);
    for (int i = 0; i < 3; ++i)
        runTask(delay.noteMiss());
    EXPECT_EQ(delay.remainingMs(), 1000);
    // The stored end is now a day and one second ahead; the time left is cut to the longest wait,
    // so a changed clock cannot shut the user out for a day.
    wall.advance(-24LL * 3600 * 1000);
    EXPECT_EQ(delay.remainingMs(), LockDelay::longestWaitMs);
    EXPECT_TRUE(SettingsService::isDeviceOnly(QStringLiteral("lock.misses")));
    EXPECT_TRUE(SettingsService::isDeviceOnly(QStringLiteral("lock.waitUntil")));
    // The count belongs to this device and must not travel with an export.
    EXPECT_FALSE(settings.exportAll().contains(QStringLiteral("lock.misses")));
    runTask(delay.clear());
    EXPECT_EQ(delay.remainingMs(), 0);
    EXPECT_EQ(delay.misses(), 0);
}

TEST(LockDelay, TheCountAndTheWaitOutliveARestart)
{
    QTemporaryDir dir;
    ManualClock wall(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    {
        SettingsService settings;
        runTask(settings.init(dir.path()));
        LockDelay delay(settings, wall);
        for (int i = 0; i < 5; ++i)
            runTask(delay.noteMiss());
        EXPECT_EQ(delay.remainingMs(), 4000);
    }
    wall.advance(1500);
    // The inner block has destroyed the first settings object, so everything read from here on
    // comes from the folder.
    SettingsService settings;
    runTask(settings.init(dir.path()));
    LockDelay delay(settings, wall);
    EXPECT_EQ(delay.misses(), 5);
    // Five misses earn 4000 ms, of which 1500 have passed. The remaining 2500 ms are rounded up to
    // 3 seconds in the text.
    EXPECT_EQ(delay.remainingMs(), 2500);
    EXPECT_EQ(delay.waitText(), QStringLiteral("Try again in 3 seconds."));
}

} // namespace zelmo
