/*
 * Drives the spreadsheet export from settings and stores through to the fake Google, with real
 * stores in a temporary folder and timers that the tests control. A saved record starts the sync's
 * delay; once a test advances the timer past it, the upload runs detached and settle() turns the
 * event loop until it is over. uploadNow() and save() are awaited directly and give a message for
 * the user, or nullopt on success. Whether an upload happened is judged by comparing the fake's
 * request counts before and after.
 */
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/sheets_gateway.h"
#include "google/sheets_sync.h"
#include "manual_net_timer.h"
#include "services/settings_service.h"
#include "support/diag_file.h"
#include "support/fake_google.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

using Fault = FakeGoogle::Fault;

// Must match the token that the fixture's constructor adds to google.accessTokens.
QCoro::Task<QString> exportToken()
{
    co_return QStringLiteral("ya29.export-token");
}

// A sign-in whose clients reach the stand-in and whose spreadsheet
// permission the test grants or refuses.
class ExportAuth : public GoogleAuth {
public:
    // Read afresh for each client, so a test can take the sync offline and back by changing it
    // between uploads.
    QString base;
    bool granted = true;
    std::function<void()> asking = [] {};
    int invalidations = 0;

    QCoro::Task<GoogleUser> connect() override { co_return GoogleUser{}; }
    // The hook runs before the permission is granted, so one that throws stands for a refusal and
    // leaves granted as it was.
    QCoro::Task<> allowSheets() override
    {
        asking();
        granted = true;
        co_return;
    }
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool sheets) override
    {
        // The refusal comes before a client exists, so nothing is sent. The sync hands this text
        // on to the user unchanged.
        if (sheets && !granted)
            throw GoogleAuthException(QStringLiteral("Zelmo is not allowed to make its spreadsheet yet. Open "
                                                     "Settings > Google Sheets and tap Save to allow it."));
        const GoogleEndpoints at = GoogleEndpoints::under(base);
        co_return std::make_unique<BearerClient>(std::make_unique<GoogleHttp>(), at.apiRoot, exportToken,
                                                 at.sheetsRoot);
    }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return std::nullopt; }
    void invalidate() override { ++invalidations; }
    void cancelConnect() override {}
    void disconnect() override {}
};

// The order of the members matters: sync comes last, so it is built after the account, stores and
// settings it is given and destroyed before them. The sync's delays and the gateway's waits have
// separate timers, so that advancing one does not disturb the other.
struct SheetsSyncTest : testing::Test {
    DiagFile log;
    FakeGoogle google;
    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    JournalStore journal{*t.store};
    ExportAuth auth;
    GoogleAccount account{auth, settings};
    ManualNetTimer timer;
    ManualNetTimer netTimer;
    SheetsSync sync{account, *t.store, habits, journal, money, settings};

    // The order counts here too: the fake's address and the loaded settings and stores come first,
    // then the timer and the gateway factory, and sync.init() last, when all it may use is in
    // place.
    SheetsSyncTest()
    {
        google.accessTokens << QStringLiteral("ya29.export-token");
        auth.base = google.base();
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
        sync.setTimer(timer);
        // Takes the address from auth.base at each call instead of keeping a copy, so the gateway
        // follows a test that changes it.
        sync.setGatewayFactory([this](HttpClient &client) {
            return std::make_unique<GoogleSheetsGateway>(client, GoogleEndpoints::under(auth.base), netTimer);
        });
        runTask(sync.init());
    }

    // No sign-in is run: the account counts as signed in once its id and email are in the
    // settings.
    void signIn()
    {
        runTask(settings.set(SettingKeys::acctId, QStringLiteral("108234567890")));
        runTask(settings.set(SettingKeys::acctEmail, QStringLiteral("asha.rao@example.com")));
    }

    // Goes straight to the store, whose changes are what the sync listens to, so with automatic
    // upload on this also starts the delay.
    void note(const QString &id, const QString &title)
    {
        Note note(id);
        note.title = title;
        runTask(t.store->saveNote(note));
    }

    // Lets a detached upload run to its end.
    void settle()
    {
        // Events are handled at least once before running() is asked, which gives an upload that
        // was just triggered the chance to start. The ten-second limit keeps a stuck upload from
        // hanging the test run.
        QElapsedTimer clock;
        clock.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (sync.running() && clock.elapsed() < 10000);
    }

    // The slash at the end leaves out the call that creates a spreadsheet. Clears and other
    // updates may be counted with the values, so tests compare two counts and do not expect an
    // exact one.
    int valueWrites() const { return google.count(QStringLiteral("POST /v4/spreadsheets/")); }

    // Looks the id up in the settings each time, so after a replacement it gives the new sheet.
    const FakeGoogle::Spreadsheet &sheet() { return google.spreadsheets[settings.get(SettingKeys::gsSheet)]; }
};

} // namespace

TEST_F(SheetsSyncTest, WithoutAnAccountNothingIsUploaded)
{
    EXPECT_EQ(runTask(sync.uploadNow(true)), QStringLiteral("Sign in with Google first."));
    // Being signed out is told to the caller but is not kept as a failed upload.
    EXPECT_FALSE(sync.lastError());
    EXPECT_TRUE(google.requests.isEmpty());
    EXPECT_FALSE(sync.sheetUrl());
}

TEST_F(SheetsSyncTest, SavingMakesTheSheetAndWritesTheChosenTabs)
{
    signIn();
    note(QStringLiteral("n1"), QStringLiteral("Groceries"));
    EXPECT_EQ(runTask(sync.save(true, {QStringLiteral("notes"), QStringLiteral("tasks")})), std::nullopt);

    // The kinds are stored in a fixed order, not the order they were passed in, and the tabs
    // follow it.
    EXPECT_EQ(settings.get(SettingKeys::gsTabs), QStringLiteral("tasks,notes"));
    EXPECT_TRUE(sync.on());
    ASSERT_EQ(google.spreadsheets.size(), 1);
    EXPECT_EQ(sheet().title, QStringLiteral("Zelmo"));
    EXPECT_EQ(sheet().titles(), (QStringList{"Tasks", "Notes"}));
    EXPECT_EQ(sheet().tab(QStringLiteral("Notes"))->rows[1][0].toString(), QStringLiteral("Groceries"));
    // Counts records without headings: one note and no tasks make 1, although both tabs have a
    // heading row.
    EXPECT_EQ(sync.lastRows(), 1);
    EXPECT_EQ(sync.lastOk(), t.clock.now());
    EXPECT_EQ(settings.get(SettingKeys::gsHash).size(), 40);
    EXPECT_EQ(sync.sheetUrl(), QUrl(QStringLiteral("https://docs.google.com/spreadsheets/d/") +
                                    settings.get(SettingKeys::gsSheet) + QStringLiteral("/edit")));
    EXPECT_TRUE(log.text().contains(QLatin1String("sheets: upload ok")));
}

TEST_F(SheetsSyncTest, UploadsAMinuteAfterTheLastOfManyChanges)
{
    signIn();
    runTask(sync.save(true, {QStringLiteral("notes")}));
    const int before = valueWrites();
    for (int i = 0; i < 10; ++i) {
        note(QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i));
        timer.advance(5000);
    }
    // The loop's last step already used 5,000 ms after the tenth note, so this stops 1 ms short of
    // the delay: 5,000 + delay - 5,001 = delay - 1. Had the delay not restarted with each note, an
    // upload would have come earlier.
    timer.advance(SheetsSync::uploadDelayMs - 5001);
    settle();
    EXPECT_EQ(valueWrites(), before);
    timer.advance(1);
    settle();
    EXPECT_GT(valueWrites(), before);
    // Ten notes and the heading row.
    EXPECT_EQ(sheet().tab(QStringLiteral("Notes"))->rows.size(), 11);
    const int after = valueWrites();
    timer.advance(SheetsSync::uploadDelayMs * 2);
    settle();
    EXPECT_EQ(valueWrites(), after);
}

TEST_F(SheetsSyncTest, SameTabsSendNothingUnlessForced)
{
    signIn();
    runTask(sync.save(true, {QStringLiteral("notes")}));
    const qsizetype before = google.requests.size();
    // A task does change the store and start the delay, but tasks are not exported here. The tabs
    // come out the same as last time, so the upload ends before it sends a request.
    Task task(QStringLiteral("t1"), QStringLiteral("Not exported"));
    runTask(t.store->saveTask(task));
    timer.advance(SheetsSync::uploadDelayMs);
    settle();
    EXPECT_EQ(google.requests.size(), before);
    EXPECT_EQ(runTask(sync.uploadNow(true)), std::nullopt);
    EXPECT_GT(google.requests.size(), before);
}

TEST_F(SheetsSyncTest, NoAutomaticUploadWhenSwitchedToManual)
{
    signIn();
    runTask(sync.save(false, {QStringLiteral("notes")}));
    // Taken after save(), so that requests made by the saving itself do not count.
    const qsizetype before = google.requests.size();
    note(QStringLiteral("n1"), QStringLiteral("Later"));
    timer.advance(SheetsSync::uploadDelayMs);
    settle();
    EXPECT_EQ(google.requests.size(), before);
}

TEST_F(SheetsSyncTest, AGoneSheetIsReplacedByANewOneWithANotice)
{
    signIn();
    runTask(sync.save(true, {QStringLiteral("notes")}));
    const QString first = settings.get(SettingKeys::gsSheet);
    google.spreadsheets.remove(first);
    // Gives the tab new content; without a change an unforced upload would be skipped and would
    // not notice that the sheet is gone.
    note(QStringLiteral("n1"), QStringLiteral("After"));

    EXPECT_EQ(runTask(sync.uploadNow(false)), std::nullopt);
    const QString second = settings.get(SettingKeys::gsSheet);
    EXPECT_NE(second, first);
    ASSERT_TRUE(google.spreadsheets.contains(second));
    EXPECT_EQ(sheet().title, QStringLiteral("Zelmo"));
    EXPECT_EQ(sheet().tab(QStringLiteral("Notes"))->rows.size(), 2);
    EXPECT_EQ(sync.notice(), QStringLiteral("Your earlier spreadsheet could not be opened, so Zelmo made a new one."));

    // With 404 also meeting the attempt to replace the sheet, the sync has to give up with a
    // message and not go on making new ones.
    google.fail(Fault::answering(404, QStringLiteral("Requested entity was not found."), {}, 10));
    EXPECT_EQ(runTask(sync.uploadNow(true)), QStringLiteral("The spreadsheet could not be reached."));
}

TEST_F(SheetsSyncTest, UntickedKindsEmptyTheirTabsAndNoKindsTurnTheExportOff)
{
    signIn();
    note(QStringLiteral("n1"), QStringLiteral("Groceries"));
    runTask(sync.save(true, {QStringLiteral("notes"), QStringLiteral("tasks")}));
    runTask(sync.save(true, {QStringLiteral("tasks")}));
    EXPECT_EQ(sheet().titles(), (QStringList{"Tasks", "Notes"}));
    // An unticked tab stays in the spreadsheet, but its heading row goes too, so no old data is
    // left behind.
    EXPECT_TRUE(sheet().tab(QStringLiteral("Notes"))->rows.isEmpty());

    // An empty choice wins over the true passed with it: the last tab is emptied and the export
    // switches off.
    runTask(sync.save(true, {}));
    EXPECT_FALSE(sync.on());
    EXPECT_EQ(sync.lastRows(), 0);
    EXPECT_TRUE(sheet().tab(QStringLiteral("Tasks"))->rows.isEmpty());
    EXPECT_EQ(sheet().titles(), (QStringList{"Tasks", "Notes"}));

    // With the export off and its tabs already empty, saving the same choice has nothing to send.
    const qsizetype before = google.requests.size();
    runTask(sync.save(true, {}));
    EXPECT_EQ(google.requests.size(), before);
}

TEST_F(SheetsSyncTest, APermissionNeverGrantedOrRefusedComesBackAsTheMessage)
{
    signIn();
    // Set directly because save() would ask for the permission and so grant it.
    runTask(settings.set(SettingKeys::gsTabs, QStringLiteral("notes")));
    runTask(settings.set(SettingKeys::gsOn, true));
    auth.granted = false;
    EXPECT_EQ(
        runTask(sync.uploadNow(true)),
        QStringLiteral(
            "Zelmo is not allowed to make its spreadsheet yet. Open Settings > Google Sheets and tap Save to allow it."));
    EXPECT_TRUE(google.requests.isEmpty());

    auth.asking = [] { throw SignInCancelled(); };
    EXPECT_EQ(runTask(sync.save(true, {QStringLiteral("notes")})), QStringLiteral("Sign-in was cancelled."));
    // The export was switched on above, so this shows that a refused permission turns it off
    // again.
    EXPECT_FALSE(sync.on());
    EXPECT_EQ(sync.lastError(), QStringLiteral("Sign-in was cancelled."));
}

TEST_F(SheetsSyncTest, OfflineTriesAgainInFiveMinutes)
{
    signIn();
    runTask(sync.save(true, {QStringLiteral("notes")}));
    // Listening and closing again finds a local port that nobody answers on, so connections are
    // refused at once and no timeout has to pass.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    auth.base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // Automatic upload is off while the note is saved, so the note starts no delay of its own and
    // the timer's last request can be the retry.
    runTask(settings.set(SettingKeys::gsAuto, false));
    note(QStringLiteral("n1"), QStringLiteral("Back online"));
    runTask(settings.set(SettingKeys::gsAuto, true));
    EXPECT_EQ(runTask(sync.uploadNow(false)), QStringLiteral("No internet. Zelmo will try again in a few minutes."));
    EXPECT_EQ(timer.asked.last(), SheetsSync::retryDelayMs);
    auth.base = google.base();
    const int before = valueWrites();
    timer.advance(SheetsSync::retryDelayMs - 1);
    settle();
    EXPECT_EQ(valueWrites(), before);
    timer.advance(1);
    settle();
    EXPECT_GT(valueWrites(), before);
    EXPECT_FALSE(sync.lastError());
    EXPECT_EQ(sheet().tab(QStringLiteral("Notes"))->rows.size(), 2);
}

TEST_F(SheetsSyncTest, AnExpiredTokenIsRefreshedOnce)
{
    signIn();
    runTask(sync.save(true, {QStringLiteral("notes")}));
    // One 401 makes the sync drop its token and repeat the upload, which succeeds. Two in a row,
    // as below, end with the request to sign in again, so a bad sign-in cannot loop.
    google.fail(Fault::answering(401, QStringLiteral("Invalid Credentials")));
    EXPECT_EQ(runTask(sync.uploadNow(true)), std::nullopt);
    EXPECT_EQ(auth.invalidations, 1);
    google.fail(Fault::answering(401, QStringLiteral("Invalid Credentials"), {}, 2));
    EXPECT_EQ(runTask(sync.uploadNow(true)), QStringLiteral("Your Google sign-in expired. Please sign in again."));
}

} // namespace zelmo
