/*
 * Drives the desktop service against a real widget, settings in a temporary folder and a lock
 * controller on a hand-moved clock. The fixture finishes set-up, stores a PIN and unlocks before
 * it builds the service, so the tests begin with an open app that is able to lock. The window
 * tests say whether a tray is there, run init and then act on the widget. Outcomes are read from
 * the widget, the lock, the quit signal or the autostart entry.
 */
#include "core/manual_clock.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "support/run_task.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct DesktopTest : testing::Test {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    SettingsService settings{clock};
    SecretChecks secrets{settings};
    std::unique_ptr<LockController> lock;
    QWidget window;
    // Declared last and so destroyed first, while the window, lock and settings it was given still
    // exist.
    std::unique_ptr<DesktopService> desktop;

    void SetUp() override
    {
        runTask(settings.init(dir.path()));
        runTask(settings.set(QStringLiteral("setupDone"), true));
        runTask(secrets.setPin(QStringLiteral("4711")));
        lock = std::make_unique<LockController>(settings, secrets, clock);
        // With set-up done and a PIN stored the controller starts locked; without this call a
        // later check for a lock would pass though nothing had locked.
        lock->unlock();
        desktop = std::make_unique<DesktopService>(settings, *lock);
        desktop->attachWindow(&window);
    }
};

} // namespace

TEST_F(DesktopTest, AHiddenStartStaysHiddenOnlyWithATrayToComeBackFrom)
{
    // Staying hidden takes all three: the request, the tray setting and a tray that is there. The
    // last three rows each take away one of them.
    const struct {
        bool hidden;
        bool trayOn;
        bool trayAvailable;
        bool staysHidden;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {true, true, false, false},
    };
    for (const auto &c : cases) {
        runTask(settings.set(QStringLiteral("tray"), c.trayOn));
        desktop->setTrayAvailable(c.trayAvailable);
        EXPECT_EQ(desktop->startsHidden(c.hidden), c.staysHidden) << c.hidden << c.trayOn << c.trayAvailable;
    }
}

TEST_F(DesktopTest, TheWindowGetsItsSizeTitleAndShows)
{
    desktop->setTrayAvailable(false);
    runTask(desktop->init(false));
    EXPECT_EQ(window.size(), QSize(1180, 760));
    EXPECT_EQ(window.minimumSize(), QSize(420, 560));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zelmo"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(DesktopTest, ClosingGoesToTheTrayAndLocksOrEndsTheProgram)
{
    desktop->setTrayAvailable(true);
    runTask(desktop->init(false));
    QSignalSpy quit(desktop.get(), &DesktopService::quitRequested);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(lock->locked());
    // The manual clock stands still here: the lock follows the close after a real delay, and qWait
    // keeps the event loop running until it has come.
    QTest::qWait(350);
    EXPECT_TRUE(lock->locked());
    EXPECT_EQ(quit.count(), 0);

    runTask(desktop->showWindow());
    runTask(settings.set(QStringLiteral("tray"), false));
    window.close();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(DesktopTest, TheTrayBringsAMaximisedWindowBackMaximised)
{
    desktop->setTrayAvailable(true);
    runTask(desktop->init(false));
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    QApplication::processEvents();
    runTask(desktop->showWindow());
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    // The active flag depends on the window system, so it is masked out; what is left must be
    // maximised with the minimised flag gone.
    EXPECT_EQ(window.windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
}

TEST_F(DesktopTest, EveryKeyAndClickAnywhereCountsAsActivity)
{
    runTask(settings.set(QStringLiteral("autoLock"), 1));
    desktop->setTrayAvailable(false);
    runTask(desktop->init(false));
    QLineEdit field(&window);
    field.show();
    // Auto-lock is one minute. The key comes at 59 s, so the check at 118 s sees 59 s of idle
    // time. The click at 118 s starts the count again: 177 s is still open, and 179 s, 61 s after
    // the click, locks.
    clock.advance(59000);
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("a")) << "the key still reaches the field";
    clock.advance(59000);
    lock->checkIdle();
    EXPECT_FALSE(lock->locked());
    QTest::mouseClick(&field, Qt::LeftButton);
    clock.advance(59000);
    lock->checkIdle();
    EXPECT_FALSE(lock->locked());
    clock.advance(2000);
    lock->checkIdle();
    EXPECT_TRUE(lock->locked());
}

TEST_F(DesktopTest, StartAtLoginWritesAndRemovesTheAutostartEntry)
{
    desktop->setTrayAvailable(false);
    runTask(settings.set(QStringLiteral("startup"), true));
    runTask(desktop->applyStartup());
    QFile entry(DesktopService::autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    entry.close();
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" --hidden"));
    runTask(settings.set(QStringLiteral("startup"), false));
    runTask(desktop->applyStartup());
    EXPECT_FALSE(QFile::exists(DesktopService::autostartPath()));
    // Applying the setting again with the entry already gone must not fail.
    runTask(desktop->applyStartup());
}

} // namespace zelmo
