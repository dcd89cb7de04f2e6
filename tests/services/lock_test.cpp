#include "core/manual_clock.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct LockTest : testing::Test {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    SettingsService settings{clock};

    void SetUp() override { runTask(settings.init(dir.path())); }

    void setUpDone(bool withPin)
    {
        runTask(settings.set(QStringLiteral("setupDone"), true));
        if (withPin)
            runTask(settings.setPin(QStringLiteral("4711")));
    }
};

} // namespace

TEST_F(LockTest, TheStartingStateFollowsThePinAndSetUp)
{
    {
        LockController fresh(settings, clock);
        EXPECT_TRUE(fresh.locked()); // before set-up
    }
    setUpDone(false);
    LockController open(settings, clock);
    EXPECT_FALSE(open.locked());
    open.lock();
    EXPECT_FALSE(open.locked()) << "nothing to unlock with";

    runTask(settings.setPin(QStringLiteral("4711")));
    LockController pinned(settings, clock);
    EXPECT_TRUE(pinned.locked());
}

TEST_F(LockTest, IdleTimeLocksAtTheNextCheckAndActivityRestartsIt)
{
    setUpDone(true);
    runTask(settings.set(QStringLiteral("autoLock"), 5));
    LockController lock(settings, clock);
    lock.unlock();
    QSignalSpy changed(&lock, &LockController::changed);

    clock.advance(4 * 60000 + 59000);
    lock.touch();
    clock.advance(4 * 60000 + 59000);
    lock.checkIdle();
    EXPECT_FALSE(lock.locked());
    clock.advance(1000);
    lock.checkIdle();
    EXPECT_TRUE(lock.locked());
    lock.lock();
    lock.checkIdle();
    EXPECT_EQ(changed.count(), 1) << "a second lock notifies nobody";
}

TEST_F(LockTest, AutoLockZeroNeverLocks)
{
    setUpDone(true);
    runTask(settings.set(QStringLiteral("autoLock"), 0));
    LockController lock(settings, clock);
    lock.unlock();
    clock.advance(24 * 3600000);
    lock.checkIdle();
    EXPECT_FALSE(lock.locked());
}

TEST_F(LockTest, SetUpDoneElsewhereWithoutAPinOpensTheLock)
{
    LockController lock(settings, clock);
    ASSERT_TRUE(lock.locked());
    // A pairing or a restore writes the flag; set-up's own finish never ran.
    runTask(settings.set(QStringLiteral("setupDone"), true));
    EXPECT_FALSE(lock.locked());
}

TEST_F(LockTest, SetUpDoneElsewhereWithAPinStaysLocked)
{
    LockController lock(settings, clock);
    runTask(settings.setPin(QStringLiteral("4711")));
    runTask(settings.set(QStringLiteral("setupDone"), true));
    EXPECT_TRUE(lock.locked());
    // Removing the PIN while locked does not open the lock either.
    runTask(settings.set(QStringLiteral("pinHash"), QString()));
    EXPECT_TRUE(lock.locked());
}

TEST_F(LockTest, TheJournalGraceRunsFromTheLatestEntryAndEndsWithTheAppLock)
{
    setUpDone(true);
    runTask(settings.set(QStringLiteral("journalGrace"), 10));
    JournalLock journal(settings, clock);
    EXPECT_TRUE(journal.needsPin());
    EXPECT_FALSE(journal.tryPin(QStringLiteral("0000")));
    EXPECT_FALSE(journal.tryPin(QStringLiteral("1111")));
    EXPECT_FALSE(journal.tryPin(QStringLiteral("2222")));
    EXPECT_EQ(journal.failures(), 3);
    EXPECT_TRUE(journal.tryPin(QStringLiteral("4711")));
    EXPECT_EQ(journal.failures(), 0);
    journal.leave();
    clock.advance(9 * 60000);
    EXPECT_FALSE(journal.needsPin());
    clock.advance(60000);
    EXPECT_TRUE(journal.needsPin());

    journal.markUnlocked();
    journal.leave();
    journal.lockNow();
    EXPECT_TRUE(journal.needsPin());
}

} // namespace zelmo
