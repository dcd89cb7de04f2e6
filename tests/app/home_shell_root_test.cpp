/*
 * Starts the application on a temporary data folder and checks the home shell in its real place
 * under the root view. One test sends Ctrl shortcuts to the shell before and after the root view
 * moves to another screen; the other looks for a font's entry in the licence registry after
 * start-up. The fixture has to write the settings before start-up reads them, and it takes down
 * the widgets first, then the services, then the diagnostics.
 */
#include "core/diag.h"
#include "core/license_registry.h"
#include "quenby_app.h"
#include "screens/home/home_shell.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "startup.h"
#include "support/run_task.h"
#include "widgets/app_opening.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The whole app started on a folder of its own, set up and without a PIN, so
// that it opens on the home shell.
struct RootShellTest : testing::Test {
    QTemporaryDir dir;
    QMainWindow window;
    std::unique_ptr<Startup> startup;

    void SetUp() override
    {
        window.setGeometry(10, 10, 1280, 720);
        {
            // Kept in a block of its own so that this service is gone before start-up opens the
            // same folder.
            SettingsService settings;
            runTask(settings.init(dir.path()));
            runTask(settings.set(QStringLiteral("setupDone"), true));
        }
        startup = std::make_unique<Startup>(&window,
                                            HostInfo{QStringLiteral("com.pelko"), QStringLiteral("quenby"),
                                                     QStringLiteral("Zelmo"), QStringLiteral("1.9.6"), 49},
                                            QStringList());
        startup->setDataDir(dir.path());
        runTask(startup->run());
        // No manual clock is set here, so the fade takes real time; the extra 150 ms are a margin.
        QTest::qWait(QuenbyApp::fadeMs + 150);
    }

    void TearDown() override
    {
        // takeCentralWidget() hands the widget over to the caller, hence the delete.
        delete window.takeCentralWidget();
        startup.reset();
        Diag::close();
    }

    QuenbyApp *root() const { return qobject_cast<QuenbyApp *>(startup->opening()->app()); }

    static void press(QWidget *target, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        // sendEvent() delivers before it returns, so the effect can be checked on the next line.
        QApplication::sendEvent(target, &event);
    }
};

} // namespace

TEST_F(RootShellTest, TheShellTakesKeysOnlyWhileItIsTheRootViewsScreen)
{
    ASSERT_EQ(root()->screenKey(), FirstScreen::home);
    QPointer<HomeShell> shell = qobject_cast<HomeShell *>(root()->screen());
    ASSERT_FALSE(shell.isNull());
    // The field sits inside the current page, so the key starts where a user's typing would.
    auto *field = new QLineEdit(shell->currentPage());
    press(field, Qt::Key_2);
    EXPECT_EQ(shell->current(), HomePage::tasks);

    // The root view moves on (set-up is to be done again): while the shell
    // fades out, its shortcuts are gone.
    runTask(startup->services().settings->set(QStringLiteral("setupDone"), false));
    QApplication::processEvents();
    ASSERT_NE(root()->screenKey(), FirstScreen::home);
    ASSERT_FALSE(shell.isNull()) << "still fading";
    // Rules out the lock as the reason why the next key is ignored.
    ASSERT_FALSE(startup->services().lock->locked());
    press(shell->currentPage(), Qt::Key_3);
    EXPECT_EQ(shell->current(), HomePage::tasks);
}

TEST_F(RootShellTest, StartUpRegistersThePackagedLicences)
{
    bool inter = false;
    // The order of the entries does not matter, and an empty registry leaves the flag false.
    for (const LicenseEntry &entry : LicenseRegistry::app().entries())
        inter = inter || entry.package == QStringLiteral("Inter (the font used all over the app)");
    EXPECT_TRUE(inter);
}

} // namespace zelmo
