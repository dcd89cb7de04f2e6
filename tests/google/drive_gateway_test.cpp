/*
 * Runs the Drive gateway's list, upload, download, remove and server-time calls against a fake
 * Google server over HTTP. The fake's base address gives the endpoints, a bearer client sends a
 * fixed token there, and the gateway works through that client with a timer and a clock under the
 * test's hand. A test puts files or faults into the fake, runs a coroutine to its end, then reads
 * the result, the fake's request log and the pauses the timer noted. Pauses return at once and
 * time-outs fire only on advance, so retries cost no real waiting.
 */
#include "core/manual_clock.h"
#include "google/drive_gateway.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/net_policy.h"
#include "manual_net_timer.h"
#include "support/diag_file.h"
#include "support/fake_google.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

namespace {

using Fault = FakeGoogle::Fault;

// The same text goes into the fake's accessTokens in SetUp, so the two must change together.
QCoro::Task<QString> fixedToken()
{
    co_return QStringLiteral("ya29.drive-test-token");
}

// Members are built in the order they are declared, and later ones use earlier ones: endpoints
// reads google.base(), client takes endpoints.apiRoot, and drive takes client, endpoints, timer
// and clock. Moving one above what it uses would read an object not yet constructed.
struct DriveGatewayTest : ::testing::Test {
    DiagFile log;
    FakeGoogle google;
    ManualNetTimer timer;
    // 09:00 differs from the 08:15:30 expected from the server's Date header, so the server-time
    // test can tell the two sources apart.
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC)};
    GoogleEndpoints endpoints = GoogleEndpoints::under(google.base());
    BearerClient client{std::make_unique<GoogleHttp>(), endpoints.apiRoot, fixedToken};
    GoogleDriveGateway drive{client, endpoints, timer, clock};

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without a port.
        ASSERT_NE(google.port(), 0);
        google.accessTokens << QStringLiteral("ya29.drive-test-token");
    }

    // Gives the text of the exception that list() throws under the fault. A call that succeeds
    // gives "no failure", so an unexpected success shows up as a wrong message in the comparison.
    QString failureOf(Fault fault)
    {
        google.fail(fault);
        try {
            runTask(drive.list());
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("no failure");
    }
};

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST_F(DriveGatewayTest, ListsEveryPageOfTheAppDataFolder)
{
    EXPECT_TRUE(runTask(drive.list()).isEmpty());

    // Five files at two per page come as 2, 2 and 1, which makes the three GET requests counted at
    // the end.
    google.pageSize = 2;
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        names << QStringLiteral("blob-%1").arg(i);
        // Blob i holds i + 1 bytes, so each file has its own size and hash and a mix-up between
        // files would show.
        google.addFile(names.last(), QByteArray(i + 1, 'x'));
    }
    // Drops the request made by the empty listing above, which would otherwise raise the count to
    // 4.
    google.requests.clear();
    const QList<CloudFile> files = runTask(drive.list());
    ASSERT_EQ(files.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(files[i].name, names[i]);
        EXPECT_EQ(files[i].size, i + 1);
        EXPECT_EQ(files[i].md5, md5(QByteArray(i + 1, 'x')));
        EXPECT_FALSE(files[i].id.isEmpty());
    }
    EXPECT_EQ(google.count(QStringLiteral("GET /drive/v3/files")), 3);
}

TEST_F(DriveGatewayTest, UploadCreatesThenUpdatesAndDownloadReadsTheBytes)
{
    // The length is given because the text holds a zero byte, where a plain C string would end. 15
    // is the 14 written bytes plus the literal's closing zero.
    const QByteArray first("first \x00\xff bytes", 15);
    const CloudFile made = runTask(drive.upload(QStringLiteral("snap-dev1.json.gz"), first, std::nullopt));
    EXPECT_EQ(made.name, QStringLiteral("snap-dev1.json.gz"));
    EXPECT_EQ(made.size, first.size());
    EXPECT_EQ(made.md5, md5(first));
    ASSERT_TRUE(google.files.contains(made.id));
    EXPECT_EQ(google.files.value(made.id).parents, QStringList{QStringLiteral("appDataFolder")});

    // An id turns the upload into an update: the bytes change, while the stored name stays and the
    // new name is not used.
    const CloudFile updated = runTask(drive.upload(QStringLiteral("ignored"), "second", made.id));
    EXPECT_EQ(updated.id, made.id);
    EXPECT_EQ(updated.name, QStringLiteral("snap-dev1.json.gz"));
    EXPECT_EQ(google.files.size(), 1);
    EXPECT_EQ(runTask(drive.download(made.id)), QByteArrayLiteral("second"));
    // asked keeps the time-outs in the order they were requested, so first() is the earliest of
    // this test. 60000 is also what NetPolicy::forBytes gives for small sizes such as 0 and 49999.
    EXPECT_EQ(timer.asked.first(), 60000) << "an upload's time-out follows its size";
}

TEST_F(DriveGatewayTest, DeleteOfAFileAlreadyGoneSucceeds)
{
    const QString id = google.addFile(QStringLiteral("blob-1"), "b");
    runTask(drive.remove(id));
    EXPECT_TRUE(google.files.isEmpty());
    // The file is gone by now, yet the call must not throw. The count of 2 shows that the request
    // was really sent again, and the download below shows that a missing file is still an error
    // elsewhere.
    runTask(drive.remove(id));
    EXPECT_EQ(google.count(QStringLiteral("DELETE")), 2);
    EXPECT_THROW(runTask(drive.download(id)), GoogleFailure);
}

TEST_F(DriveGatewayTest, ErrorsOfDriveBecomeTheErrorKinds)
{
    // Each row pairs a fault with the text that list() must throw. The 403 rows show that the
    // status alone does not decide: the reason or the message picks between a rate limit, a full
    // Drive, an API that is off and a missing permission. Faults repeated at least 4 times outlast
    // the four tries of a retried call.
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {Fault::answering(403, QStringLiteral("Quota exceeded"), QStringLiteral("userRateLimitExceeded"), 4),
         QStringLiteral("Google asked Zelmo to slow down. It will try again soon.")},
        {Fault::answering(403, QStringLiteral("User Rate Limit Exceeded"), {}, 4),
         QStringLiteral("Google asked Zelmo to slow down. It will try again soon.")},
        {Fault::answering(403, QStringLiteral("The user's Drive STORAGE quota has been exceeded."),
                          QStringLiteral("storageQuotaExceeded")),
         QStringLiteral("Your Google Drive is full, so Zelmo could not save your data.")},
        {Fault::answering(403, QStringLiteral("Drive API has not been used in project 4 before")),
         QStringLiteral("The Google Drive API is not turned on for this app in Google Cloud.")},
        {Fault::answering(403, QStringLiteral("Insufficient permission")),
         QStringLiteral("Google did not allow Zelmo to use its folder. Please sign in again.")},
        {Fault::answering(400, QString()), QStringLiteral("Google said: error 400")},
        {Fault::answering(400, QStringLiteral("Invalid field")), QStringLiteral("Google said: Invalid field")},
        {Fault::answering(401, QStringLiteral("Invalid Credentials")), QStringLiteral("Google sign-in expired.")},
        {Fault::answering(503, QStringLiteral("Backend Error"), {}, 4),
         QStringLiteral("Google is busy right now. Zelmo will try again soon.")},
        {Fault::of(Fault::Drop, {}, 12), QStringLiteral("No internet connection.")},
        {Fault::of(Fault::CutShort, {}, 12), QStringLiteral("No internet connection.")},
    };
    for (const auto &one : cases) {
        // Faults left by the row before must not reach this one. A dropped connection has 12
        // queued, while four tries, each sent at most twice, use no more than 8.
        google.faults.clear();
        google.requests.clear();
        timer.pauses.clear();
        EXPECT_EQ(failureOf(one.fault), one.message) << one.fault.message.toStdString();
        const bool retried = one.fault.times >= 4;
        // Qt sends a request again by itself once when a kept-alive
        // connection drops under it.
        const int sent = int(google.requests.size());
        if (one.fault.kind == Fault::Status) {
            EXPECT_EQ(sent, retried ? 4 : 1) << one.fault.message.toStdString();
        }
        // Four tries have three pauses between them; an error that is not retried has none.
        EXPECT_EQ(timer.pauses.size(), retried ? 3 : 0) << one.fault.message.toStdString();
    }
}

TEST_F(DriveGatewayTest, ARateLimitThatPassesGivesTheResultAfterPauses)
{
    google.addFile(QStringLiteral("blob-1"), "b");
    // Two faults, so the third try gets the listing after two pauses. The reason is in capitals
    // here and must still lead to a retry.
    google.fail(Fault::answering(403, QStringLiteral("Rate"), QStringLiteral("RATELIMITEXCEEDED"), 2));
    EXPECT_EQ(runTask(drive.list()).size(), 1);
    ASSERT_EQ(timer.pauses.size(), 2);
    // The first pause lies within 500 to 1000 ms and the second within 1000 to 2000, so 1000 is
    // the one value both may take.
    EXPECT_LE(timer.pauses[0], 1000);
    EXPECT_GE(timer.pauses[1], 1000);
}

TEST_F(DriveGatewayTest, ACreateWhoseAnswerWasLostIsNotMadeTwice)
{
    // The file is stored although the caller gets no answer. A plain second create would leave two
    // files; the PATCH to the same id shows that the retry updates the first one instead.
    google.fail(Fault::of(Fault::LoseAnswer, QStringLiteral("POST /upload")));
    const CloudFile file = runTask(drive.upload(QStringLiteral("snap-dev1.json.gz"), "v2", std::nullopt));
    ASSERT_EQ(google.files.size(), 1);
    EXPECT_EQ(google.files.first().bytes, QByteArrayLiteral("v2"));
    EXPECT_EQ(file.id, google.files.firstKey());
    EXPECT_GE(google.count(QStringLiteral("PATCH /upload/drive/v3/files/") + file.id), 1);
}

TEST_F(DriveGatewayTest, ACreateThatTimedOutIsLookedUpBeforeTryingAgain)
{
    Fault slow = Fault::of(Fault::Delay, QStringLiteral("POST /upload"));
    // Ten minutes, so the answer cannot come first and the try has to end by its time-out.
    slow.delayMs = 600000;
    google.fail(slow);
    // Once the slow create has arrived, its try runs out.
    QTimer watch;
    bool ranOut = false;
    // Waiting for the POST to arrive keeps the time-out from hitting an earlier request. The flag
    // allows one advance: the POST count can stay at 1 during the retry, and each further tick
    // would then time that out too.
    QObject::connect(&watch, &QTimer::timeout, [this, &ranOut] {
        if (!ranOut && google.count(QStringLiteral("POST /upload")) == 1) {
            ranOut = true;
            // The body "v3" is two bytes long, so this is the try's own allowance, and
            // ManualNetTimer fires what falls due at exactly that moment.
            timer.advance(NetPolicy::forBytes(2));
        }
    });
    watch.start(20);
    const CloudFile file = runTask(drive.upload(QStringLiteral("snap-dev1.json.gz"), "v3", std::nullopt));
    EXPECT_EQ(google.files.size(), 1);
    EXPECT_EQ(google.files.value(file.id).bytes, QByteArrayLiteral("v3"));
    // One id is fetched and kept for the retry, which is what lets it find the file of the slow
    // create.
    EXPECT_EQ(google.count(QStringLiteral("GET /drive/v3/files/generateIds")), 1);
}

TEST_F(DriveGatewayTest, ServerTimeReadsTheDateHeaderAndNeverFails)
{
    EXPECT_EQ(runTask(drive.serverTime()), QDateTime(QDate(2026, 3, 3), QTime(8, 15, 30), Qt::UTC));
    EXPECT_EQ(google.count(QStringLiteral("HEAD /")), 1);

    google.dateHeader.clear();
    EXPECT_EQ(runTask(drive.serverTime()), clock.now().toUTC());

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    // The port is read before closing, since a closed QTcpServer reports 0. Nothing listens there
    // afterwards, so a connection is refused.
    const quint16 port = closed.serverPort();
    closed.close();
    GoogleDriveGateway offline(client, GoogleEndpoints::under(QStringLiteral("http://127.0.0.1:%1").arg(port)), timer,
                               clock);
    EXPECT_EQ(runTask(offline.serverTime()), clock.now().toUTC());
    // The caller sees just the clock's time, so the log is where the failure must still show.
    EXPECT_TRUE(log.text().contains(QLatin1String("google/drive_gateway:109")));
}

TEST_F(DriveGatewayTest, WithoutANetworkEveryCallEndsOffline)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const GoogleEndpoints gone = GoogleEndpoints::under(base);
    // The client is bound to the same dead address, because a client for another origin would fail
    // with PlatformError instead of GoogleOffline.
    BearerClient goneClient{std::make_unique<GoogleHttp>(), gone.apiRoot, fixedToken};
    GoogleDriveGateway offline(goneClient, gone, timer, clock);
    EXPECT_THROW(runTask(offline.list()), GoogleOffline);
    EXPECT_THROW(runTask(offline.remove(QStringLiteral("x"))), GoogleOffline);
    // Three pauses for list() and three for remove(), as each gives up after its fourth try.
    EXPECT_EQ(timer.pauses.size(), 6);
}

TEST_F(DriveGatewayTest, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    FakeGoogle elsewhere;
    // Four redirects cover the four tries of a call that is retried as offline.
    Fault away = Fault::of(Fault::Redirect, QStringLiteral("GET /drive/v3/files"), 4);
    away.message = elsewhere.base() + QStringLiteral("/drive/v3/files");
    google.fail(away);
    EXPECT_THROW(runTask(drive.list()), GoogleOffline);
    EXPECT_TRUE(elsewhere.requests.isEmpty()) << "the token never left its origin";

    google.addFile(QStringLiteral("blob-1"), "b");
    Fault within = Fault::of(Fault::Redirect, QStringLiteral("GET /drive/v3/files"));
    within.message = google.base() + QStringLiteral("/drive/v3/files?spaces=appDataFolder&pageSize=1000");
    google.fail(within);
    EXPECT_EQ(runTask(drive.list()).size(), 1);
}

TEST_F(DriveGatewayTest, TheTokenGoesOnlyToItsOwnOrigin)
{
    // Same host as the fake but port 1, and a different port makes a different origin. The call
    // must fail before anything is sent, which the fake's empty request log proves.
    BearerClient other{std::make_unique<GoogleHttp>(), QUrl(QStringLiteral("http://127.0.0.1:1/")), fixedToken};
    GoogleDriveGateway elsewhere(other, endpoints, timer, clock);
    EXPECT_THROW(runTask(elsewhere.list()), PlatformError);
    EXPECT_TRUE(google.requests.isEmpty());

    GoogleHttp plain;
    // The timer is not advanced, so this try cannot run out and the exception comes from the
    // address check.
    NetTry attempt(timer, 1000);
    EXPECT_THROW(runTask(plain.send({"GET", QUrl(QStringLiteral("http://example.org/")), {}, {}}, attempt)),
                 PlatformError)
        << "plain HTTP goes only to the loopback address";
}

} // namespace zelmo
