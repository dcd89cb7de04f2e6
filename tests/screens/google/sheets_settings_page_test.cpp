/*
 * Checks the page where the user picks what is uploaded to Google Sheets, and the settings row
 * leading to it. The fixture holds real stores, an account and a SheetsSync; tests write the saved
 * choices into the settings, open the page and compare its ticks and buttons with them. Ticks
 * change only the page's own selection, and it is the Save button that would make them count, so
 * its state and text are followed closely. CapturingUrlOpener stands in for the browser. The
 * wording of elapsed times, shared with the status text, is tried here as well.
 */
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/cloud_status.h"
#include "google/google_account.h"
#include "google/sheets_sync.h"
#include "screens/google/sheets_settings_page.h"
#include "screens/settings/settings_screen.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/capturing_url_opener.h"
#include "support/fake_google_auth.h"
#include "support/look_fixture.h"
#include "support/temp_store.h"
#include "widgets/ask_question.h"
#include "widgets/check_circle.h"
#include "widgets/filled_button.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/outlined_button.h"
#include "widgets/overlay.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

namespace zelmo {

namespace {

// The names by which the page finds its ticks; the gsTabs setting lists the same names, separated
// by commas.
const QStringList kinds{"money", "tasks", "habits", "notes", "journal"};

class SheetsSettingsPageTest : public LookFixture {
protected:
    // The settings are loaded first because the habit and money stores are built on them. The root
    // page gives the pages pushed later something to lie on.
    SheetsSettingsPageTest()
    {
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
        navigator = new Navigator(window.get());
        window->resize(400, 800);
        navigator->resize(400, 800);
        navigator->setRootPage(new QWidget);
        show();
    }

    // Opens a new page, owned by the navigator, and lets its entrance finish. Saved choices should
    // be written before this call, as the tests do, so that the page starts from them.
    SheetsSettingsPage *open()
    {
        auto *page = new SheetsSettingsPage(sync, browser);
        navigator->push(page);
        advance(400);
        return page;
    }

    // Writes what a finished sign-in leaves in the settings; the fake Google sign-in is never
    // asked.
    void signIn()
    {
        runTask(settings.set(SettingKeys::acctId, QStringLiteral("108234567890")));
        runTask(settings.set(SettingKeys::acctEmail, QStringLiteral("asha.rao@example.com")));
    }

    // Null when no overlay is open, or when the one on top holds no question.
    QuestionDialog *question() const
    {
        Overlay *overlay = navigator->topOverlay();
        return overlay ? overlay->findChild<QuestionDialog *>() : nullptr;
    }

    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    JournalStore journal{*t.store};
    FakeGoogleAuth auth;
    GoogleAccount account{auth, settings};
    // Keeps references to the stores and the account above, so it has to stay below them in the
    // member order.
    SheetsSync sync{account, *t.store, habits, journal, money, settings};
    CapturingUrlOpener browser;
    Navigator *navigator;
};

} // namespace

TEST_F(SheetsSettingsPageTest, WithoutAnAccountEveryChoiceIsDisabled)
{
    SheetsSettingsPage *page = open();
    EXPECT_EQ(page->accountRow()->titleView()->text(), QStringLiteral("Sign in with Google first"));
    // Both the tick and its row must be disabled, or a tap beside the circle could still change
    // the choice.
    for (const QString &kind : kinds) {
        EXPECT_FALSE(page->tick(kind)->isEnabled()) << qPrintable(kind);
        EXPECT_FALSE(page->tickRow(kind)->isEnabled()) << qPrintable(kind);
    }
    EXPECT_FALSE(page->autoSwitch()->isEnabled());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_FALSE(page->updateButton()->isEnabled());
    EXPECT_FALSE(page->openButton()->isEnabled());
    EXPECT_EQ(page->statusText()->text(), QStringLiteral("Nothing uploaded yet."));
}

TEST_F(SheetsSettingsPageTest, TheSaveButtonFollowsTheChoices)
{
    signIn();
    // The saved state is on, with two kinds and a sheet. The page opens with the same ticks, so
    // there is nothing to save, while updating and opening the sheet are possible.
    runTask(settings.set(SettingKeys::gsTabs, QStringLiteral("money,notes")));
    runTask(settings.set(SettingKeys::gsOn, true));
    runTask(settings.set(SettingKeys::gsSheet, QStringLiteral("ss1")));
    SheetsSettingsPage *page = open();
    EXPECT_EQ(page->accountRow()->titleView()->text(), QStringLiteral("asha.rao@example.com"));
    EXPECT_TRUE(page->tick(QStringLiteral("money"))->value());
    EXPECT_FALSE(page->tick(QStringLiteral("tasks"))->value());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_TRUE(page->updateButton()->isEnabled());
    EXPECT_TRUE(page->openButton()->isEnabled());

    // Unticking money leaves notes, so saving still uploads. Unticking notes as well leaves
    // nothing, and the same button now offers to stop.
    page->tick(QStringLiteral("money"))->click();
    advance(50);
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Save and upload"));
    page->tick(QStringLiteral("notes"))->click();
    advance(50);
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Save and stop uploading"));

    page->openButton()->click();
    ASSERT_EQ(browser.opened.size(), 1);
    // The address is built from the sheet's id in the settings, "ss1".
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://docs.google.com/spreadsheets/d/ss1/edit")));
}

TEST_F(SheetsSettingsPageTest, ASavedSelectionThatIsOffCanBeSavedAtOnce)
{
    signIn();
    // gsOn is left unset. The ticks equal the saved ones, yet saving would still turn the upload
    // on, so the button can't depend on changed ticks alone.
    runTask(settings.set(SettingKeys::gsTabs, QStringLiteral("notes")));
    SheetsSettingsPage *page = open();
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_FALSE(page->updateButton()->isEnabled());
}

TEST_F(SheetsSettingsPageTest, TheJournalIsTickedOnlyAfterTheQuestion)
{
    signIn();
    SheetsSettingsPage *page = open();
    // Refusing comes first: it must leave the tick off, so that the second click asks again and
    // can be accepted.
    for (const bool upload : {false, true}) {
        page->tick(QStringLiteral("journal"))->click();
        advance(400);
        QuestionDialog *asked = question();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->titleView()->text(), QStringLiteral("Upload your journal?"));
        EXPECT_EQ(asked->cancelButton()->text(), QStringLiteral("Keep it private"));
        EXPECT_EQ(asked->confirmButton()->text(), QStringLiteral("Upload it"));
        (upload ? static_cast<QAbstractButton *>(asked->confirmButton()) : asked->cancelButton())->click();
        advance(400);
        EXPECT_EQ(page->tick(QStringLiteral("journal"))->value(), upload);
        EXPECT_EQ(page->chosen().contains(QStringLiteral("journal")), upload);
    }
    // Even an accepted journal is only a choice on the page; the upload stays off until it is
    // saved.
    EXPECT_FALSE(sync.on());
}

TEST_F(SheetsSettingsPageTest, AgoTextCountsWholeUnits)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    // The pairs sit on both sides of each limit. Under 20 seconds, and for a time in the future
    // (-30), it is "just now". Above that, units are cut and not rounded: 3599 seconds is 59 full
    // minutes, and 23 * 3600 + 3599 is one second short of a day, so still 23 h.
    const struct {
        qint64 secondsAgo;
        QString text;
    } cases[] = {{-30, "just now"},      {19, "just now"},
                 {20, "20 seconds ago"}, {59, "59 seconds ago"},
                 {60, "1 min ago"},      {3599, "59 min ago"},
                 {3600, "1 h ago"},      {23 * 3600 + 3599, "23 h ago"},
                 {24 * 3600, "1 d ago"}, {3 * 86400 + 5, "3 d ago"}};
    for (const auto &c : cases)
        EXPECT_EQ(CloudStatus::agoText(now.addSecs(-c.secondsAgo), now), c.text) << c.secondsAgo;
    // No time at all means nothing has been uploaded so far.
    EXPECT_EQ(CloudStatus::agoText(std::nullopt, now), QStringLiteral("never"));
}

TEST_F(SheetsSettingsPageTest, TheSettingsRowSaysWhereTheExportStands)
{
    SecretChecks secrets{settings};
    LockController lock{settings, secrets};
    auto *screen = new SettingsScreen(settings, secrets, lock, *t.store);
    navigator->push(screen);
    screen->setSheets(&sync);
    advance(400);
    // Looks the row up anew on each call, after giving the screen time to follow the settings. A
    // missing row yields "no row", which makes the comparison fail with a readable text instead of
    // a crash.
    const auto subtitle = [&] {
        advance(50);
        auto *row = qobject_cast<ListRow *>(screen->row(QStringLiteral("Upload to Google Sheets")));
        return row ? row->subtitleView()->text() : QStringLiteral("no row");
    };
    EXPECT_EQ(subtitle(), QStringLiteral("Not connected"));
    signIn();
    EXPECT_EQ(subtitle(), QStringLiteral("Connected as asha.rao@example.com"));
    runTask(settings.set(SettingKeys::gsOn, true));
    EXPECT_EQ(subtitle(), QStringLiteral("Uploading to asha.rao@example.com"));

    // Emits the row's signal, as a tap would.
    qobject_cast<ListRow *>(screen->row(QStringLiteral("Upload to Google Sheets")))->tapped();
    advance(400);
    EXPECT_TRUE(qobject_cast<SheetsSettingsPage *>(navigator->topPage()));
}

} // namespace zelmo
