/*
 * Checks the account's card in the settings, the Google Drive part of its page, and the question
 * asked before leaving. The fixture signs an account in by writing settings, then builds CloudSync
 * over a temporary store; the widgets under test read their texts from that CloudSync. Settings
 * have to be loaded and the account written before CloudSync is made, which is why SetUp creates
 * it and not the member list.
 */
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "screens/google/account_page.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/fake_google_auth.h"
#include "support/look_fixture.h"
#include "support/signed_in.h"
#include "support/temp_store.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct AccountPageTest : LookFixture {
    TempStore t;
    SettingsService settings{t.clock};
    FakeGoogleAuth auth;
    GoogleAccount account{auth, settings};
    // Holds references to the account, the store and the settings, so it is declared after them
    // and destroyed before them.
    std::unique_ptr<CloudSync> cloud;
    Navigator *navigator = nullptr;

    void SetUp() override
    {
        runTask(settings.init(t.folder));
        // No name is given, which makes the card fall back to the address.
        signInAs(settings, QString());
        cloud = std::make_unique<CloudSync>(account, *t.store, settings);
        navigator = new Navigator(window.get());
        window->resize(700, 700);
        navigator->resize(700, 700);
    }
};

} // namespace

TEST_F(AccountPageTest, TheCardNamesTheAccountByItsAddressWhenNameless)
{
    const QList<QWidget *> rows = AccountRows::rows(*cloud);
    ASSERT_EQ(rows.size(), 1);
    auto *card = qobject_cast<ListRow *>(rows.first());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleView()->text(), QStringLiteral("asha.rao@example.com"));
    // The rows come without a parent, so the test deletes them once their texts are read.
    qDeleteAll(rows);

    // Removing the id alone is enough to count as signed out, even with the address still in the
    // settings.
    runTask(settings.removeKey(SettingKeys::acctId));
    const QList<QWidget *> signedOut = AccountRows::rows(*cloud);
    EXPECT_EQ(qobject_cast<ListRow *>(signedOut.first())->titleView()->text(), QStringLiteral("Sign in with Google"));
    qDeleteAll(signedOut);
}

TEST_F(AccountPageTest, TheFooterCountsLargeFilesInTheRightNumber)
{
    navigator->setRootPage(new QWidget);
    show();
    // Both the noun and the verb change: "1 large file stays", "3 large files stay".
    for (const auto &[count, footer] : {std::pair{1, "1 large file (over 10 MB) stays only on this device."},
                                        std::pair{3, "3 large files (over 10 MB) stay only on this device."}}) {
        runTask(settings.set(SettingKeys::cloudLarge, qint64(count)));
        auto *page = new AccountPage(*cloud);
        navigator->push(page);
        settle();
        EXPECT_EQ(page->driveRow()->subtitleView()->text(), QStringLiteral("Not saved yet"));
        EXPECT_EQ(page->driveGroup()->footerView()->text(), QLatin1String(footer));
        navigator->pop();
        settle();
    }
}

TEST_F(AccountPageTest, DeletingIsOfferedAtOnceSigningOutAfterTheSave)
{
    // The second argument picks the question: true deletes the cloud data, false signs out.
    LeaveQuestion remove(*cloud, true);
    EXPECT_EQ(remove.titleView()->text(), QStringLiteral("Delete your cloud data?"));
    EXPECT_TRUE(remove.goButton()->isEnabled());
    EXPECT_EQ(remove.goButton()->text(), QStringLiteral("Delete everything"));

    LeaveQuestion out(*cloud, false);
    EXPECT_EQ(out.titleView()->text(), QStringLiteral("Sign out of Zelmo?"));
    // Signing out must wait, or changes not yet sent could be left behind.
    EXPECT_FALSE(out.goButton()->isEnabled());
    EXPECT_EQ(out.stateView()->text(), QStringLiteral("Saving your latest changes"));
    // Nothing waits to be sent here: the save ends at once, and well.
    for (int i = 0; i < 100 && !out.goButton()->isEnabled(); ++i)
        QTest::qWait(10);
    // The loop above gives up after about a second without failing, so this is the check that
    // catches a save that never ends.
    EXPECT_TRUE(out.goButton()->isEnabled());
    EXPECT_EQ(out.stateView()->text(), QStringLiteral("Everything is saved"));
}

} // namespace zelmo
