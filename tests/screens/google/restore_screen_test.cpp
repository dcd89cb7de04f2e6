/*
 * Follows a user through the first sync after signing in, and through a sign-in that later stops
 * working. The wording of the waiting page is checked as a plain function of its inputs, without a
 * window. The fixture then gives real widgets an account whose passes fail: RestoreScreen starts
 * its pass when shown and must turn to its failure view, while the banner and the status line must
 * swap places when the account needs reconnecting. Results arrive through the event loop, so the
 * tests wait or settle before they look.
 */
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "screens/google/restore_screen.h"
#include "screens/google/sync_status_line.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/fake_google_auth.h"
#include "support/look_fixture.h"
#include "support/signed_in.h"
#include "support/temp_store.h"
#include "widgets/day_wait.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A signed-in account whose saved permission no longer works: every pass
// ends "auth-expired".
struct RestoreScreenTest : LookFixture {
    TempStore t;
    SettingsService settings{t.clock};
    FakeGoogleAuth auth;
    GoogleAccount account{auth, settings};
    std::unique_ptr<CloudSync> cloud;

    void SetUp() override
    {
        runTask(settings.init(t.folder));
        signInAs(settings);
        cloud = std::make_unique<CloudSync>(account, *t.store, settings);
    }

    // Puts the widget into the window, which takes ownership, and shows it. A widget can have only
    // one layout, so call this once per test; more widgets go into a box of their own, as the
    // banner test does.
    template<typename W>
    W *inWindow(W *widget)
    {
        auto *column = new QVBoxLayout(window.get());
        column->addWidget(widget);
        show();
        return widget;
    }
};

} // namespace

TEST(RestoreScreenWait, SaysWhatTheFirstPassIsDoing)
{
    using Wait = RestoreScreen::Wait;
    const QString email = QStringLiteral("asha.rao@example.com");
    struct Case {
        bool done;
        bool found;
        QString name;
        Wait wait;
    };
    // The flags are done and found. While the pass runs, found changes only the title; once done,
    // it decides between a welcome and "You are all set". A missing name drops the comma too:
    // "Welcome back".
    const QList<Case> cases{
        {false, false, QStringLiteral("Asha"), {QStringLiteral("Looking for your data"), email, false}},
        {false, true, QStringLiteral("Asha"), {QStringLiteral("Bringing your day back"), email, false}},
        {true,
         true,
         QStringLiteral("Asha"),
         {QStringLiteral("Welcome back, Asha"), QStringLiteral("Everything is here"), true}},
        {true, true, QString(), {QStringLiteral("Welcome back"), QStringLiteral("Everything is here"), true}},
        {true, false, QStringLiteral("Asha"), {QStringLiteral("You are all set"), email, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RestoreScreen::waitFor(c.done, c.found, c.name, email), c.wait) << c.wait.title.toStdString();

    // Spaces and tabs around and between the words are ignored. The second name is used only when
    // the first is blank, and with both blank the result is empty.
    EXPECT_EQ(RestoreScreen::firstName(QStringLiteral("  Asha \t Rao "), QStringLiteral("Other")),
              QStringLiteral("Asha"));
    EXPECT_EQ(RestoreScreen::firstName(QString(), QStringLiteral("Asha Rao")), QStringLiteral("Asha"));
    EXPECT_EQ(RestoreScreen::firstName(QStringLiteral(" "), QString()), QString());
}

TEST_F(RestoreScreenTest, AFailedFirstPassOffersTryAgainAndAnotherAccount)
{
    auto *screen = new RestoreScreen(*cloud, settings);
    // Building the screen starts nothing: the failure can only come after it is shown.
    EXPECT_FALSE(screen->showsFailure());
    EXPECT_EQ(screen->waitPage()->titleView()->text(), QStringLiteral("Looking for your data"));
    EXPECT_EQ(screen->waitPage()->subtitleView()->text(), QStringLiteral("asha.rao@example.com"));
    // Shown, it runs the first pass by itself.
    inWindow(screen);
    for (int i = 0; i < 100 && !screen->showsFailure(); ++i)
        QTest::qWait(10);
    // The wait above ends after about a second either way, so a pass that never failed stops the
    // test here.
    ASSERT_TRUE(screen->showsFailure());
    EXPECT_EQ(screen->failureText()->text(), QStringLiteral("Your Google sign-in expired. Please sign in again."));

    screen->otherAccountButton()->click();
    for (int i = 0; i < 100 && account.signedIn(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(account.signedIn());
    // Choosing another account must also disconnect the old one at Google, and only once.
    EXPECT_EQ(auth.disconnects, 1);
}

TEST_F(RestoreScreenTest, TheBannerReplacesTheStatusLineWhenTheSignInStoppedWorking)
{
    auto *box = inWindow(new QWidget);
    auto *column = new QVBoxLayout(box);
    auto *banner = new SyncProblemBanner(*cloud);
    auto *line = new SyncStatusLine(*cloud);
    column->addWidget(banner);
    column->addWidget(line);
    // Qt shows widgets added to an already visible parent by a queued call, so their visibility
    // means something only after the event loop has run.
    settle();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Pull down to sync"));

    // Sets the state directly, with no pass run, so the swap depends on the account's signal
    // alone.
    account.markNeedsReconnect();
    settle();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(banner->text().contains(QStringLiteral("(asha.rao@example.com)")));
    EXPECT_TRUE(banner->signInButton()->isVisible());
}

} // namespace zelmo
