/*
 * Covers the app lock and the journal's own lock, over real settings and PIN checks in a temporary
 * folder. Time moves only by hand, so the tests call checkIdle themselves where a running app
 * would have its timer do so, and look at the timer only to see whether and for how long it is
 * armed. Settings changes reach the controller by themselves: storing a PIN, the set-up flag or
 * the auto-lock minutes can start or stop the timer or open the lock.
 */
#include "core/manual_clock.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmo {

namespace {

struct LockTest : testing::Test {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    SettingsService settings{clock};
    SecretChecks secrets{settings};

    void SetUp() override { runTask(settings.init(dir.path())); }

    void setUpDone(bool withPin)
    {
        runTask(settings.set(QStringLiteral("setupDone"), true));
        if (withPin)
            runTask(secrets.setPin(QStringLiteral("4711")));
    }
};

// The controller's timers that would wake the app.
int runningTimers(const LockController &lock)
{
    // Finds timers through QObject parentage, so a timer the controller did not own as a child
    // would go uncounted.
    const QList<QTimer *> timers = lock.findChildren<QTimer *>();
    return int(std::count_if(timers.begin(), timers.end(), [](const QTimer *t) { return t->isActive(); }));
}

// The interval of its one running timer, or -1.
int armedFor(const LockController &lock)
{
    for (const QTimer *timer : lock.findChildren<QTimer *>()) {
        // The interval is the length it was armed with, not the time left, so the real time a test
        // takes does not disturb exact comparisons.
        if (timer->isActive())
            return timer->interval();
    }
    return -1;
}

} // namespace

TEST_F(LockTest, TheStartingStateFollowsThePinAndSetUp)
{
    {
        LockController fresh(settings, secrets, clock);
        EXPECT_TRUE(fresh.locked()); // before set-up
    }
    setUpDone(false);
    LockController open(settings, secrets, clock);
    EXPECT_FALSE(open.locked());
    // Without a PIN there would be no way back in, so this call must do nothing.
    open.lock();
    EXPECT_FALSE(open.locked()) << "nothing to unlock with";

    runTask(secrets.setPin(QStringLiteral("4711")));
    LockController pinned(settings, secrets, clock);
    EXPECT_TRUE(pinned.locked());
}

TEST_F(LockTest, IdleTimeLocksAtTheNextCheckAndActivityRestartsIt)
{
    setUpDone(true);
    runTask(settings.set(QStringLiteral("autoLock"), 5));
    LockController lock(settings, secrets, clock);
    lock.unlock();
    // Created after the unlock, whose own signal would otherwise be counted.
    QSignalSpy changed(&lock, &LockController::changed);

    // The touch comes at 4:59 and the first check at 9:58, only 4:59 after it, so the lock stays
    // open. One more second makes exactly five minutes, which is already enough to lock.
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
    LockController lock(settings, secrets, clock);
    lock.unlock();
    clock.advance(24 * 3600000);
    lock.checkIdle();
    EXPECT_FALSE(lock.locked());
}

TEST_F(LockTest, NoTimerRunsUnlessAPinAndAutoLockCanLock)
{
    const struct {
        bool pin;
        int autoLock;
        bool unlocked;
        int timers;
    } cases[] = {
        {false, 5, true, 0}, // nothing to lock with
        {true, 0, true, 0},  // auto-lock off
        {true, 5, false, 0}, // already locked
        {true, 5, true, 1},
    };
    for (const auto &c : cases) {
        // Each row gets its own folder, or the PIN stored for one row would still be there in the
        // next.
        QTemporaryDir caseDir;
        SettingsService caseSettings{clock};
        SecretChecks caseSecrets{caseSettings};
        runTask(caseSettings.init(caseDir.path()));
        runTask(caseSettings.set(QStringLiteral("setupDone"), true));
        if (c.pin)
            runTask(caseSecrets.setPin(QStringLiteral("4711")));
        runTask(caseSettings.set(QStringLiteral("autoLock"), c.autoLock));
        LockController lock(caseSettings, caseSecrets, clock);
        if (c.unlocked)
            lock.unlock();
        // Activity must not arm a timer in the rows where nothing could lock.
        lock.touch();
        EXPECT_EQ(runningTimers(lock), c.timers) << "pin " << c.pin << ", autoLock " << c.autoLock;
        if (c.timers) {
            EXPECT_EQ(armedFor(lock), 5 * 60000);
        }
    }
}

TEST_F(LockTest, SettingsStartAndStopTheTimer)
{
    setUpDone(false);
    runTask(settings.set(QStringLiteral("autoLock"), 5));
    LockController lock(settings, secrets, clock);
    // The app is open but has no PIN yet; storing one in the next step is enough to start the
    // timer, with no call to the controller.
    EXPECT_EQ(runningTimers(lock), 0);
    runTask(secrets.setPin(QStringLiteral("4711")));
    EXPECT_EQ(runningTimers(lock), 1);
    runTask(settings.set(QStringLiteral("autoLock"), 0));
    EXPECT_EQ(runningTimers(lock), 0);
    runTask(settings.set(QStringLiteral("autoLock"), 1));
    EXPECT_EQ(armedFor(lock), 60000);
    lock.lock();
    EXPECT_EQ(runningTimers(lock), 0);
}

TEST_F(LockTest, TheTimerRunsToTheDeadlineAndActivityMovesItAtMostOnceASecond)
{
    setUpDone(true);
    runTask(settings.set(QStringLiteral("autoLock"), 5));
    LockController lock(settings, secrets, clock);
    lock.unlock();
    ASSERT_EQ(armedFor(lock), 5 * 60000);

    // 200 of the 300 seconds are used up, so the check re-arms the timer for the remaining 100.
    clock.advance(200000);
    lock.checkIdle();
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(armedFor(lock), 100000) << "the rest of the idle time";
    // Only 500 ms after the last arming, this touch is noted but leaves the timer alone, which
    // spares a re-arm for each key press. At a full second the next touch sets it to the whole
    // five minutes.
    clock.advance(500);
    lock.touch();
    EXPECT_EQ(armedFor(lock), 100000) << "armed half a second ago";
    clock.advance(500);
    lock.touch();
    EXPECT_EQ(armedFor(lock), 5 * 60000);

    // A touch not yet armed for still counts when the timer comes.
    clock.advance(60000);
    lock.touch();
    clock.advance(200);
    lock.touch();
    // This is 300.1 s after the touch that armed the timer but 299.9 s after the later one, 200 ms
    // on. The later one counts, so the check keeps the lock open and arms the timer for the last
    // 100 ms.
    clock.advance(5 * 60000 - 100);
    lock.checkIdle();
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(armedFor(lock), 100);
    clock.advance(100);
    lock.checkIdle();
    EXPECT_TRUE(lock.locked());
    EXPECT_EQ(runningTimers(lock), 0);
}

TEST_F(LockTest, SetUpDoneElsewhereWithoutAPinOpensTheLock)
{
    LockController lock(settings, secrets, clock);
    ASSERT_TRUE(lock.locked());
    // A pairing or a restore writes the flag; set-up's own finish never ran.
    runTask(settings.set(QStringLiteral("setupDone"), true));
    EXPECT_FALSE(lock.locked());
}

TEST_F(LockTest, SetUpDoneElsewhereWithAPinStaysLocked)
{
    LockController lock(settings, secrets, clock);
    // The PIN is stored before the flag: in the other order the flag would open the lock, as in
    // the test above.
    runTask(secrets.setPin(QStringLiteral("4711")));
    runTask(settings.set(QStringLiteral("setupDone"), true));
    EXPECT_TRUE(lock.locked());
    // Removing the PIN while locked does not open the lock either.
    runTask(settings.set(QStringLiteral("pinHash"), QString()));
    EXPECT_TRUE(lock.locked());
}

TEST_F(LockTest, TheJournalGraceRunsFromTheLatestEntryAndEndsWithTheAppLock)
{
    setUpDone(true);
    // The grace is in minutes: 9 after the entry no PIN is needed, at exactly 10 it is.
    runTask(settings.set(QStringLiteral("journalGrace"), 10));
    JournalLock journal(settings, secrets, clock);
    EXPECT_TRUE(journal.needsPin());
    EXPECT_FALSE(runTask(journal.tryPin(QStringLiteral("0000"))));
    EXPECT_FALSE(runTask(journal.tryPin(QStringLiteral("1111"))));
    EXPECT_FALSE(runTask(journal.tryPin(QStringLiteral("2222"))));
    EXPECT_EQ(journal.failures(), 3);
    // The third wrong PIN earned the lock's first wait.
    clock.advance(LockDelay::firstWaitMs);
    EXPECT_TRUE(runTask(journal.tryPin(QStringLiteral("4711"))));
    EXPECT_EQ(journal.failures(), 0);
    journal.leave();
    clock.advance(9 * 60000);
    EXPECT_FALSE(journal.needsPin());
    clock.advance(60000);
    EXPECT_TRUE(journal.needsPin());

    // Starts a fresh grace, so that the PIN asked for below can be put down to lockNow and not to
    // the passing of time.
    journal.markUnlocked();
    journal.leave();
    journal.lockNow();
    EXPECT_TRUE(journal.needsPin());
}

TEST_F(LockTest, TheJournalsWrongTriesKeepTheirWaitAcrossARestartAndTheAnswerCountsToo)
{
    setUpDone(true);
    runTask(secrets.setSecurity({QStringLiteral("First pet?"), QString(), QStringLiteral("Rex")}));
    {
        JournalLock journal(settings, secrets, clock);
        // These tries cost no wait. Together with the wrong answer after them they make three
        // misses, which shows that PIN and answer share one count.
        for (int i = 0; i < LockDelay::freeMisses; ++i)
            EXPECT_FALSE(runTask(journal.tryPin(QStringLiteral("0000"))));
        EXPECT_FALSE(journal.isWaiting());
        // A wrong answer is one more wrong try: the wait starts.
        EXPECT_FALSE(runTask(journal.tryAnswer(QStringLiteral("Tom"))));
        EXPECT_TRUE(journal.isWaiting());
    }
    // A second settings object on the same folder plays the restarted app: it knows only what was
    // written to disk.
    SettingsService restarted{clock};
    runTask(restarted.init(dir.path()));
    SecretChecks restartedSecrets{restarted};
    JournalLock journal(restarted, restartedSecrets, clock);
    EXPECT_TRUE(journal.isWaiting());
    EXPECT_EQ(journal.waitText(), QStringLiteral("Try again in 1 second."));
    // While the wait is on even the right PIN does not open the journal.
    EXPECT_FALSE(runTask(journal.tryPin(QStringLiteral("4711"))));
    EXPECT_FALSE(journal.inside());
    // The new journal starts its own count at zero, and a try refused during the wait is not added
    // to it. The stored misses are a separate number, which still holds the wait.
    EXPECT_EQ(journal.failures(), 0);
    clock.advance(LockDelay::firstWaitMs);
    EXPECT_TRUE(runTask(journal.tryPin(QStringLiteral("4711"))));
    EXPECT_TRUE(journal.inside());
    // A new LockDelay reads the stored count, so this shows that the right PIN cleared it in the
    // settings and not just in the journal object.
    EXPECT_EQ(LockDelay(restarted, clock).misses(), 0);
}

} // namespace zelmo
