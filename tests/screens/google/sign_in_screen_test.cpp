/*
 * Checks the sign-in page: a cancelled attempt, the two layouts, and going on without an account.
 * Each test prepares the fake sign-in or the settings first, then calls shown() to build the page
 * at a chosen window size, and works its buttons from there. The outcome is read from the page's
 * views or, for skipping, from the settings.
 */
#include "google/google_account.h"
#include "google/google_errors.h"
#include "screens/google/google_button.h"
#include "screens/google/sign_in_screen.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/fake_google_auth.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct SignInScreenTest : LookFixture {
    QTemporaryDir dir;
    SettingsService settings;
    FakeGoogleAuth auth;
    GoogleAccount account{auth, settings};

    void SetUp() override { runTask(settings.init(dir.path())); }

    // Call once per test, since the window can hold only one layout. Without margins the screen is
    // exactly as large as the window, so the size given here is the one its layout is chosen by.
    SignInScreen *shown(QSize size)
    {
        auto *screen = new SignInScreen(account, settings);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        window->resize(size);
        show();
        return screen;
    }
};

} // namespace

TEST_F(SignInScreenTest, ACancelledSignInSaysSoAboveTheButton)
{
    // Must be in place before the click, which starts the sign-in.
    auth.connecting = []() -> GoogleUser { throw SignInCancelled(); };
    SignInScreen *screen = shown({400, 700});
    EXPECT_FALSE(screen->errorView()->isVisible());
    EXPECT_TRUE(screen->skipButton()->isVisible());
    EXPECT_FALSE(screen->cancelButton()->isVisible());
    screen->googleButton()->click();
    for (int i = 0; i < 100 && !screen->errorView()->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(screen->errorView()->text(), QStringLiteral("Sign-in was cancelled."));
    // After a failure the button has to be usable again, or the user could not retry.
    EXPECT_FALSE(screen->googleButton()->isBusy());
    EXPECT_TRUE(screen->skipButton()->isVisible());
}

TEST_F(SignInScreenTest, ShowsTheAppsNameAndGoesSideBySideWhenWideAndShort)
{
    // Stored before the screen is built, so the name is there from the start.
    runTask(settings.set(QStringLiteral("appName"), QStringLiteral("Daybook")));
    SignInScreen *screen = shown({900, 500});
    EXPECT_EQ(screen->nameView()->text(), QStringLiteral("Daybook"));
    EXPECT_TRUE(screen->sideBySide());
    window->resize(600, 800);
    // The new size has to reach the screen before its layout is asked for.
    settle();
    EXPECT_FALSE(screen->sideBySide());
}

TEST_F(SignInScreenTest, GoingOnWithoutAnAccountIsRemembered)
{
    SignInScreen *screen = shown({400, 700});
    screen->skipButton()->click();
    settle();
    EXPECT_TRUE(settings.get(SettingKeys::acctSkip));
}

} // namespace zelmo
