/*
 * Runs real sync passes of two devices against one fake Google and checks what reaches the other
 * store, what stays in Drive and what the user is told. The devices share just the fake and the
 * timer, so a record can get from one to the other only through Drive; that is why a test lets a
 * finish its pass before b starts one. Time moves by hand: the clocks give the present time, while
 * the timer sets off delayed passes. The last tests check the status texts, with the present time
 * handed in as an argument.
 */
#include "core/format_error.h"
#include "core/manual_clock.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "google/cloud_snapshot.h"
#include "google/cloud_status.h"
#include "google/cloud_sync.h"
#include "google/desktop_google_auth.h"
#include "google/drive_gateway.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "manual_net_timer.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/diag_file.h"
#include "support/fake_google.h"
#include "support/run_task.h"
#include "support/signed_in.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

namespace {

using Fault = FakeGoogle::Fault;

// A sign-in that hands out clients with one access token, which the test
// may make stale; a renewal makes it good again.
class TokenAuth : public GoogleAuth {
public:
    // The fake is held by reference and must outlive this object; it is asked for its base address
    // whenever a client is made.
    TokenAuth(FakeGoogle &google, QString token) : m_google(google), m_token(std::move(token)) {}

    QCoro::Task<GoogleUser> connect() override { co_return GoogleUser{}; }
    QCoro::Task<> allowSheets() override { co_return; }
    // The token is picked once, when the client is made, and copied into the source. A client made
    // while stale is set keeps sending ya29.stale, so a renewal helps only a caller that asks for
    // a new client after invalidate().
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool) override
    {
        const QString token = stale ? QStringLiteral("ya29.stale") : m_token;
        auto source = [token]() -> QCoro::Task<QString> { co_return token; };
        co_return std::make_unique<BearerClient>(std::make_unique<GoogleHttp>(),
                                                 GoogleEndpoints::under(m_google.base()).apiRoot, source);
    }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return std::nullopt; }
    // Without staysStale the next client gets the good token, as after a normal renewal. With it
    // the stale one comes back, as when a renewal does not help.
    void invalidate() override
    {
        ++invalidations;
        stale = staysStale;
    }
    void cancelConnect() override {}
    void disconnect() override { ++disconnects; }

    // While set, new clients carry a token that no device here registers with the fake.
    bool stale = false;
    bool staysStale = false;
    int invalidations = 0;
    int disconnects = 0;

private:
    FakeGoogle &m_google;
    QString m_token;
};

// One device: its own data folder, settings, stores and cloud sync, signed
// in to the one stand-in Drive the test holds.
struct Device {
    // The name makes the token, so a gets ya29.a and b gets ya29.b. The same string has to go to
    // auth and into google.accessTokens, or the device would send a token the fake does not list.
    Device(FakeGoogle &google, ManualNetTimer &timer, const QString &name)
        : auth(google, QStringLiteral("ya29.") + name)
    {
        google.accessTokens << QStringLiteral("ya29.") + name;
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
        signInAs(settings);
        const GoogleEndpoints endpoints = GoogleEndpoints::under(google.base());
        ManualClock &clock = t.clock;
        // CloudSync may call this factory long after the constructor has returned, so the local
        // endpoints are copied in. The timer and t.clock are taken by reference, because the tests
        // move them later and the gateways must see that.
        auto gateways = [endpoints, &timer, &clock](HttpClient &client) {
            return std::make_unique<GoogleDriveGateway>(client, endpoints, timer, clock);
        };
        cloud = std::make_unique<CloudSync>(account, *t.store, settings, gateways, timer, t.clock);
    }

    // Runs one pass to its end. No value means there is nothing to tell the user, which covers
    // success and also a call made while another pass runs; otherwise it is the message to show.
    std::optional<QString> pass() { return runTask(cloud->syncNow()); }

    // Members are built in this order and destroyed in reverse: settings takes the clock inside t,
    // the stores take settings, and account takes auth. cloud refers to several of them, so it
    // stays last and is destroyed first.
    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    TokenAuth auth;
    GoogleAccount account{auth, settings};
    std::unique_ptr<CloudSync> cloud;
};

// The file is closed, and its bytes flushed, when the function ends, so the returned path can go
// straight into addFiles().
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// google and timer are declared before the devices because both devices keep references to them
// and use the fake while they are being built.
struct CloudSyncTest : ::testing::Test {
    DiagFile log;
    FakeGoogle google;
    ManualNetTimer timer;
    Device a{google, timer, QStringLiteral("a")};
    Device b{google, timer, QStringLiteral("b")};
    QTemporaryDir picked;

    // Google's clock agrees with the devices'.
    void SetUp() override { advance(0); }

    // Moves both clocks by the same step, then writes a's new time into the fake's Date header.
    // That header needs GMT and English day and month names, hence toUTC() and the C locale. A
    // test that advances a.t.clock alone leaves the header behind.
    void advance(qint64 ms)
    {
        a.t.clock.advance(ms);
        b.t.clock.advance(ms);
        google.dateHeader = QLocale::c()
                                .toString(a.t.clock.now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                .toLatin1();
    }

    // Sorted, so a comparison does not depend on the order of the uploads; blob- names come before
    // the snapshot's.
    QStringList names() const
    {
        QStringList out;
        for (const FakeGoogle::File &file : google.files)
            out << file.name;
        out.sort();
        return out;
    }

    // File i is filled with one letter chosen by i % 26, so f0.bin and f26.bin hold the same bytes
    // under different names. With 50 files this also shows that equal contents do not share a
    // blob.
    void addFiles(Device &device, int count, qint64 size = 16)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << writeFile(QDir(picked.path()).filePath(QStringLiteral("f%1.bin").arg(i)),
                               QByteArray(size, char('a' + i % 26)));
        runTask(device.t.store->addFiles(paths, QStringLiteral("Docs")));
    }

    // Matches the whole request text, so fetches of a single file, whose path goes on after
    // "files", are left out.
    int lists() const { return int(google.requests.count(QStringLiteral("GET /drive/v3/files"))); }

    // A record can arrive without its bytes, so this counts the records whose file is really on
    // the device.
    int filesHere(Device &device)
    {
        int n = 0;
        for (const VaultFilePtr &file : device.t.store->files())
            n += device.t.store->hasLocalFile(*file) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(CloudSyncTest, RecordsMadeOnOneDeviceArriveOnTheOther)
{
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    runTask(a.habits.save(Habit(QStringLiteral("h1"), QStringLiteral("Walk"))));
    runTask(a.habits.toggle(a.habits.habits().first(), a.t.clock.now().date()));
    runTask(a.money.save(Expense(QStringLiteral("e1"), 12.5, QStringLiteral("c1"))));
    addFiles(a, 1);

    EXPECT_EQ(a.pass(), std::nullopt);
    EXPECT_TRUE(a.settings.get(SettingKeys::cloudFirst));
    EXPECT_TRUE(a.cloud->welcomePending());
    // Drive was empty when a passed, so there was no other device to find; b, passing second, does
    // find one.
    EXPECT_FALSE(a.cloud->foundOtherDevice());
    const QString blob = QStringLiteral("blob-") + a.t.store->files().first()->id;
    EXPECT_EQ(names(), (QStringList{blob, CloudSnapshot::fileName(a.cloud->deviceId())}));

    EXPECT_EQ(b.pass(), std::nullopt);
    EXPECT_TRUE(b.cloud->foundOtherDevice());
    ASSERT_EQ(b.t.store->tasks().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.t.store->tasks().first()->title, QStringLiteral("Renew passport"));
    // A row that came in through the cloud is marked with the id of the device whose snapshot
    // brought it.
    ASSERT_EQ(b.t.query(QStringLiteral("SELECT src FROM tasks")).value(0).value(QStringLiteral("src")).toString(),
              QStringLiteral("cloud:") + a.cloud->deviceId());
    EXPECT_EQ(b.t.query(QStringLiteral("SELECT COUNT(*) AS n FROM habit_logs")).value(0).value(QStringLiteral("n")), 1);
    EXPECT_EQ(b.t.query(QStringLiteral("SELECT amount FROM expenses")).value(0).value(QStringLiteral("amount")), 12.5);
    ASSERT_EQ(b.t.store->files().size(), 1);
    EXPECT_EQ(filesHere(b), 1);
    EXPECT_FALSE(QFileInfo::exists(b.t.store->files().first()->path + QStringLiteral(".part")));
    EXPECT_GT(b.settings.get(SettingKeys::cloudApplied).value_or(0), 0);

    // Nothing changed since: the snapshot is not taken in again.
    google.requests.clear();
    EXPECT_EQ(b.pass(), std::nullopt);
    // The first pass left this above 0. It tells what the latest pass took in and is not a running
    // total.
    EXPECT_EQ(b.settings.get(SettingKeys::cloudApplied), 0);
    // The trailing slash picks out fetches of single files: b may list Drive again but must
    // download nothing.
    EXPECT_EQ(google.count(QStringLiteral("GET /drive/v3/files/")), 0)
        << google.requests.join(QLatin1Char(' ')).toStdString();
}

TEST_F(CloudSyncTest, ADeletionTravelsAndTakesItsBlobAlong)
{
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    addFiles(a, 1);
    a.pass();
    b.pass();
    ASSERT_EQ(b.t.store->tasks().size(), 1);

    // Lets time pass, so that the deletions happen later than the saves b has already taken in.
    advance(5000);
    runTask(a.t.store->deleteTask(a.t.store->tasks().first()));
    runTask(a.t.store->deleteFile(a.t.store->files().first()));
    a.pass();
    // The blob is gone together with its record. b has put up no snapshot of its own, since all it
    // holds came from a.
    EXPECT_EQ(names(), QStringList{CloudSnapshot::fileName(a.cloud->deviceId())});
    b.pass();
    EXPECT_TRUE(b.t.store->tasks().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(b.t.store->files().isEmpty());
}

// A pass moves at most forty blobs, up or down, and the next one goes on with what is still
// missing, without a new change to prompt it.
TEST_F(CloudSyncTest, FiftyMissingFilesComeAsFortyThenTen)
{
    addFiles(a, 50);
    a.pass();
    EXPECT_EQ(google.count(QStringLiteral("POST /upload")), 41); // the snapshot and forty blobs
    a.pass();
    // Fifty blobs and one snapshot: the second pass did not leave a second snapshot file.
    ASSERT_EQ(names().size(), 51);

    b.pass();
    EXPECT_EQ(filesHere(b), 40);
    b.pass();
    EXPECT_EQ(filesHere(b), 50);
}

// The limit itself still travels: a file of exactly kFileLimit bytes is uploaded, one of
// kFileLimit + 1 is not.
TEST_F(CloudSyncTest, FilesOverTheLimitStayAndAreCounted)
{
    addFiles(a, 1, CloudSync::kFileLimit);
    const QString path = QDir(picked.path()).filePath(QStringLiteral("big.bin"));
    writeFile(path, QByteArray(CloudSync::kFileLimit + 1, 'x'));
    runTask(a.t.store->addFiles({path}, QStringLiteral("Docs")));
    a.pass();
    EXPECT_EQ(a.cloud->largeOnlyHere(), 1);
    EXPECT_EQ(names().filter(QStringLiteral("blob-")).size(), 1);
    b.pass();
    EXPECT_EQ(filesHere(b), 1);
    // b counts the large file too, although its bytes never got there, so the number does not
    // depend on which device holds the file.
    EXPECT_EQ(b.cloud->largeOnlyHere(), 1);
}

TEST_F(CloudSyncTest, DamagedOrOversizeDownloadsAreRefused)
{
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    addFiles(a, 1);
    a.pass();
    // The blob's bytes differ from what the record says: never written.
    for (FakeGoogle::File &file : google.files)
        if (file.name.startsWith(QStringLiteral("blob-")))
            file.bytes.chop(3);
    // A bomb, a cut stream and a writer whose clock is days off.
    google.addFile(QStringLiteral("snap-bomb.json.gz"),
                   CloudSnapshot::gzip(QByteArray(CloudSnapshot::kMaxText + 1, ' ')));
    // Twenty bytes keep the gzip header but lose the end of the stream, so it cannot be unpacked
    // in full.
    google.addFile(QStringLiteral("snap-cut.json.gz"),
                   CloudSnapshot::gzip("{\"v\":1,\"device\":\"c\",\"rows\":{}}").left(20));
    // 172800000 ms is 2 * 24 * 3600 * 1000, two days. The JSON is otherwise well formed, so the
    // skew alone must keep the row out.
    google.addFile(
        QStringLiteral("snap-skewed.json.gz"),
        CloudSnapshot::gzip(
            "{\"v\":1,\"device\":\"s\",\"skew\":172800000,\"rows\":{\"tasks\":[{\"id\":\"s1\",\"title\":\"Skewed\",\"ts\":1,\"del\":0}]}}"));
    // Bad files are skipped one by one and do not fail the pass: the good row t1 still arrives.
    EXPECT_EQ(b.pass(), std::nullopt);
    EXPECT_EQ(b.t.store->tasks().size(), 1);
    // The blob now has 13 bytes where a uploaded 16, so b does not store it.
    EXPECT_EQ(filesHere(b), 0);
    EXPECT_EQ(log.lines().filter(QStringLiteral("google/cloud_sync:555")).size(), 1);
    // Refused ones are not tried again until they change.
    const QJsonObject seen =
        QJsonDocument::fromJson(b.settings.get(SettingKeys::cloudSeen).value_or(QString()).toUtf8()).object();
    for (const char *name : {"snap-bomb.json.gz", "snap-cut.json.gz", "snap-skewed.json.gz"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << name;
    // The limit is on the unpacked size: 4096 spaces pack into far fewer bytes, yet they are one
    // over 4095 and refused.
    EXPECT_THROW(CloudSnapshot::gunzip(CloudSnapshot::gzip(QByteArray(4096, ' ')), 4095), FormatError);
}

TEST_F(CloudSyncTest, OutcomesBecomeMessagesAndRetriesGrow)
{
    struct Case {
        Fault fault;
        QString kind;
        QString message;
        bool retried;
    };
    const QList<Case> cases{
        {Fault::of(Fault::Drop, QString(), 20), QStringLiteral("offline"),
         QStringLiteral("No internet. Zelmo will try again in a few minutes."), true},
        {Fault::answering(503, QStringLiteral("Backend Error"), {}, 20), QStringLiteral("busy"), GoogleBusy::busyText(),
         true},
        {Fault::answering(404, QStringLiteral("File not found"), QStringLiteral("notFound"), 20),
         QStringLiteral("failure"),
         {},
         false},
    };
    for (const Case &c : cases) {
        // Faults left over from the case before could still hit this one.
        google.faults.clear();
        google.fail(c.fault.on(QStringLiteral("GET /drive/v3/files")));
        const std::optional<QString> message = a.pass();
        ASSERT_TRUE(message.has_value()) << c.kind.toStdString();
        // The 404 case leaves its message empty, meaning that some text must come but its wording
        // is not checked.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(*message, c.message);
        }
        EXPECT_EQ(a.cloud->lastKind(), c.kind);
    }
    // A final failure shows the problem at once.
    EXPECT_TRUE(a.cloud->showProblem());
    google.faults.clear();
    // One good pass is enough to reset the count of failures and hide the problem.
    EXPECT_EQ(a.pass(), std::nullopt);
    EXPECT_EQ(a.cloud->failuresInRow(), 0);
    EXPECT_FALSE(a.cloud->showProblem());

    // Four offline passes in a row: from the third the problem shows, the
    // last good pass being over 15 minutes old; the next wait is 80 to 160 s.
    a.t.clock.advance(901000);
    google.fail(Fault::of(Fault::Drop, QStringLiteral("GET /drive/v3/files"), 200));
    // 901000 ms is one second more than 15 minutes, so the age condition holds from the start and
    // the number of failures decides: i = 0 and 1 stay quiet, i = 2 is the third and shows the
    // problem.
    for (int i = 0; i < 4; ++i) {
        a.pass();
        EXPECT_EQ(a.cloud->showProblem(), i >= 2) << i;
    }
    // The wait is promised as a range, so many calls are held against its two ends instead of one
    // call against a fixed value.
    for (int i = 0; i < 20; ++i) {
        const int wait = a.cloud->nextRetryWait();
        EXPECT_GE(wait, 80000);
        EXPECT_LE(wait, 160000);
    }
    const QJsonArray entries =
        QJsonDocument::fromJson(a.settings.get(SettingKeys::cloudLog).value_or(QString()).toUtf8()).array();
    // Passes leave one entry each, good ones included: three failing cases, one success and four
    // offline ones make 8, with the newest last.
    EXPECT_EQ(entries.size(), 8);
    EXPECT_EQ(entries.last().toObject().value(QStringLiteral("k")).toString(), QStringLiteral("offline"));
}

TEST_F(CloudSyncTest, AnExpiredTokenIsRenewedOnceThenMarksTheAccount)
{
    // The pass meets the refused token, calls invalidate() and goes on with a new client, so the
    // user hears nothing of it.
    a.auth.stale = true;
    EXPECT_EQ(a.pass(), std::nullopt);
    EXPECT_EQ(a.auth.invalidations, 1);

    // The renewal above cleared stale, so it is set again; staysStale now makes the renewed token
    // just as bad, and the pass has to give up.
    a.auth.stale = true;
    a.auth.staysStale = true;
    EXPECT_EQ(a.pass(), QStringLiteral("Your Google sign-in expired. Please sign in again."));
    EXPECT_EQ(a.cloud->lastKind(), QStringLiteral("auth-expired"));
    EXPECT_TRUE(a.account.needsReconnect());
    EXPECT_TRUE(a.cloud->showProblem());
}

TEST_F(CloudSyncTest, ChangesDebounceAndARequestDuringAPassRunsOneMore)
{
    // This pass runs before start(), and the clock then moves 30 s on, beyond the 12 s throttle,
    // so just the debounce can hold back the next pass.
    a.pass();
    a.t.clock.advance(30000);
    a.cloud->start();
    google.requests.clear();
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("One"))));
    runTask(a.t.store->saveTask(Task(QStringLiteral("t2"), QStringLiteral("Two"))));
    // The two saves share one wait of 2000 ms: nothing runs at 1999, and the pass starts with the
    // last millisecond.
    timer.advance(1999);
    EXPECT_FALSE(a.cloud->running());
    timer.advance(1);
    EXPECT_TRUE(a.cloud->running());
    // Asked again while it runs: none now, one more pass 2 s after.
    EXPECT_EQ(runTask(a.cloud->syncNow()), std::nullopt);
    // Replies of the fake need the real event loop, so this polls for up to 500 * 10 ms, five
    // seconds, and stops as soon as the pass ends.
    for (int i = 0; i < 500 && a.cloud->running(); ++i)
        QTest::qWait(10);
    const int listed = lists();
    timer.advance(2000);
    for (int i = 0; i < 500 && a.cloud->running(); ++i)
        QTest::qWait(10);
    EXPECT_GT(lists(), listed);

    // The throttle: a forced pass waits 3 s after the last start, others 12 s.
    const int before = lists();
    // The test has not moved a.t.clock since the earlier passes, so for the throttle no time has
    // gone by and neither call may start a pass.
    a.cloud->syncSoon(true);
    a.cloud->syncSoon();
    EXPECT_FALSE(a.cloud->running());
    EXPECT_EQ(lists(), before);
}

TEST_F(CloudSyncTest, SignOutWipesTheDeviceAndMayDeleteTheDriveCopy)
{
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    a.pass();
    b.pass();
    ASSERT_FALSE(google.files.isEmpty());

    // True means that nothing is left to upload, so the wipe that follows loses no data.
    EXPECT_TRUE(runTask(a.cloud->saveEverything()));
    // With false the copy in Drive stays, and b keeps working from it.
    EXPECT_EQ(runTask(a.cloud->signOut(false)), std::nullopt);
    EXPECT_FALSE(a.account.signedIn());
    EXPECT_TRUE(a.t.store->tasks().isEmpty());
    EXPECT_FALSE(a.settings.get(SettingKeys::cloudFirst));
    EXPECT_EQ(a.auth.disconnects, 1);
    EXPECT_FALSE(google.files.isEmpty());

    // Offline, the deletion changes nothing.
    google.fail(Fault::of(Fault::Drop, QString(), 200));
    // The Drive copy is deleted before anything local. When that fails, the sign-out stops there,
    // so b is still signed in and keeps its task.
    EXPECT_EQ(runTask(b.cloud->signOut(true)),
              QStringLiteral("No internet, so the copy in Google Drive could not be deleted. Nothing was changed."));
    EXPECT_TRUE(b.account.signedIn());
    EXPECT_EQ(b.t.store->tasks().size(), 1);
    google.faults.clear();
    EXPECT_EQ(runTask(b.cloud->signOut(true)), std::nullopt);
    EXPECT_TRUE(google.files.isEmpty());
    EXPECT_FALSE(b.account.signedIn());
    EXPECT_TRUE(b.t.store->tasks().isEmpty());
}

TEST_F(CloudSyncTest, ASignOutCutShortIsFinishedAtTheNextStart)
{
    runTask(a.t.store->saveTask(Task(QStringLiteral("t1"), QStringLiteral("Renew passport"))));
    // The mark is an empty file; that it exists is enough to tell the next start that a wipe was
    // not finished.
    QFile mark(a.t.path(QStringLiteral("signing-out")));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    a.cloud->start();
    // start() returns before the sign-out is done, so this waits up to 200 * 10 ms, two seconds,
    // for it.
    for (int i = 0; i < 200 && a.account.signedIn(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(a.account.signedIn());
    EXPECT_TRUE(a.t.store->tasks().isEmpty());
    // The mark must go at the end, or the next start would sign out and wipe again.
    EXPECT_FALSE(QFileInfo::exists(a.t.path(QStringLiteral("signing-out"))));
}

TEST(CloudLogText, MasksAddressesAndCutsLongMessages)
{
    EXPECT_EQ(CloudSync::logText(QStringLiteral("Google said: asha.rao+x@example.co.in has no access")),
              QStringLiteral("Google said: <email> has no access"));
    // Of 200 characters the first 160 are kept and three dots added, 163 in all.
    EXPECT_EQ(CloudSync::logText(QString(200, QLatin1Char('x'))),
              QString(160, QLatin1Char('x')) + QStringLiteral("..."));
}

} // namespace zelmo

namespace zelmo {

TEST(CloudStatusText, AgesInWholeUnits)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    struct Case {
        qint64 seconds;
        const char *ago;
        const char *agoText;
    };
    // Ages are cut down to whole units, not rounded: 3599 s is 59 min 59 s and reads 59 min.
    // agoText() says "just now" up to 19 s, where ago() already counts seconds. A negative age, a
    // time in the future, also reads "just now".
    const QList<Case> cases{
        {9, "just now", "just now"},        {19, "19 s ago", "just now"},
        {20, "20 s ago", "20 seconds ago"}, {59, "59 s ago", "59 seconds ago"},
        {60, "1 min ago", "1 min ago"},     {3599, "59 min ago", "59 min ago"},
        {3600, "1 h ago", "1 h ago"},       {23 * 3600 + 59 * 60, "23 h ago", "23 h ago"},
        {24 * 3600, "1 d ago", "1 d ago"},  {-30, "just now", "just now"},
    };
    for (const Case &c : cases) {
        const QDateTime then = now.addSecs(-c.seconds);
        EXPECT_EQ(CloudStatus::ago(then, now), QLatin1String(c.ago)) << c.seconds;
        EXPECT_EQ(CloudStatus::agoText(then, now), QLatin1String(c.agoText)) << c.seconds;
    }
    EXPECT_EQ(CloudStatus::agoText(std::nullopt, now), QStringLiteral("never"));
    EXPECT_EQ(CloudStatus::largeFooter(1), QStringLiteral("1 large file (over 10 MB) stays only on this device."));
    EXPECT_EQ(CloudStatus::largeFooter(3), QStringLiteral("3 large files (over 10 MB) stay only on this device."));
    EXPECT_EQ(CloudStatus::largeWarning(1), QStringLiteral("1 large file is only on this device and will be lost."));
    EXPECT_EQ(CloudStatus::largeWarning(3), QStringLiteral("3 large files are only on this device and will be lost."));
}

TEST_F(CloudSyncTest, StatusLineBannerAndSavedTextFollowTheState)
{
    using Icon = CloudStatus::Line::Icon;
    const QDateTime now = a.t.clock.now();
    struct Case {
        const char *what;
        std::optional<qint64> lastOkAgo;
        std::optional<qint64> receivedAgo;
        QString line;
        bool fresh;
        Icon icon;
        QString saved;
    };
    // 90 s is cut to 1 min and still counts as fresh; at 130 s the line falls back to the plain
    // sync text, although rows did come from the other device.
    const QList<Case> cases{
        {"never synced", std::nullopt, std::nullopt, QStringLiteral("Pull down to sync"), false, Icon::cloud,
         QStringLiteral("Not saved yet")},
        {"rows 90 s ago", 90, 90, QStringLiteral("Updated from your other device 1 min ago"), true, Icon::fresh,
         QStringLiteral("Saved 1 min ago")},
        {"rows 130 s ago", 130, 130, QStringLiteral("Synced 2 min ago · pull down to sync now"), false, Icon::cloud,
         QStringLiteral("Saved 2 min ago")},
    };
    for (const Case &c : cases) {
        // A missing age removes the key instead of leaving it, so a value from the case before
        // cannot leak into this one.
        auto store = [&](const QString &key, std::optional<qint64> secondsAgo) {
            if (secondsAgo)
                runTask(a.settings.set(key, now.addSecs(-*secondsAgo).toMSecsSinceEpoch()));
            else
                runTask(a.settings.removeKey(key));
        };
        store(SettingKeys::cloudLast, c.lastOkAgo);
        store(SettingKeys::cloudGot, c.receivedAgo);
        const CloudStatus::Line line = CloudStatus::statusLine(a.account, *a.cloud, now);
        EXPECT_TRUE(line.shown) << c.what;
        EXPECT_EQ(line.text, c.line) << c.what;
        EXPECT_EQ(line.fresh, c.fresh) << c.what;
        EXPECT_EQ(line.icon, c.icon) << c.what;
        EXPECT_EQ(CloudStatus::savedText(a.account, *a.cloud, now), c.saved) << c.what;
        EXPECT_EQ(CloudStatus::bannerText(a.account), std::nullopt) << c.what;
    }

    a.account.markNeedsReconnect();
    // The status line and the banner take turns: the loop above saw the line without a banner, and
    // an account that needs a new sign-in gets the banner without the line.
    EXPECT_FALSE(CloudStatus::statusLine(a.account, *a.cloud, now).shown);
    EXPECT_EQ(CloudStatus::bannerText(a.account),
              QStringLiteral("Google sign-in stopped working on this device (asha.rao@example.com). Changes here are "
                             "not reaching your other devices."));
    EXPECT_EQ(CloudStatus::savedText(a.account, *a.cloud, now), QStringLiteral("Sign in again to keep saving"));
}

} // namespace zelmo
