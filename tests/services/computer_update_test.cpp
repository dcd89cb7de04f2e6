/*
 * Runs ComputerUpdate against a local version server and checks when it asks, what it takes for an
 * answer and when the card shows. A check that gets an answer, even one without a usable release,
 * replaces what was known and is due again in 12 hours; one that fails keeps the release found
 * before and is due in 15 minutes. The held clock moves only when a test advances it, so these
 * waits are exact to the millisecond. Putting the card off is kept in the settings under the
 * build's number. Tests on the site's address build a checker of their own instead of the
 * fixture's.
 */
#include "services/computer_update.h"
#include "services/settings_fixture.h"
#include "support/self_signed.h"
#include "support/version_server.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

constexpr qint64 hourMs = 3'600'000;

// The number is turned into text first because the call that fills all places in one pass takes
// strings only.
QByteArray versionDocument(qint64 build, const QString &version = QStringLiteral("1.9.7"), const QString &note = {})
{
    return QStringLiteral("{\"%1\": {\"build\": %2, \"version\": \"%3\", \"note\": \"%4\"}}")
        .arg(ComputerRelease::platformKey(), QString::number(build), version, note)
        .toUtf8();
}

} // namespace

// The checker against a real HTTP server on the loopback address, with the
// settings on a folder of their own and a clock held still.
class ComputerUpdateTest : public SettingsTest {
protected:
    ComputerUpdateTest() { make(); }

    // Replaces the checker, for tests that need another own build or a shorter time-out. The old
    // one is destroyed before the new one is made, so two of them do not share the settings at
    // once.
    void make(QString ownBuild = QStringLiteral("49"), int timeoutMs = 10000)
    {
        ComputerUpdate::Parts parts;
        parts.site = server.site();
        parts.clock = &clock;
        parts.ownBuild = [ownBuild] { return ownBuild; };
        parts.limits.timeoutMs = timeoutMs;
        update.reset();
        update = std::make_unique<ComputerUpdate>(*settings, std::move(parts));
    }

    // Runs one check to its end. True means that the server gave an answer, not that there is a
    // release.
    bool check() { return runTask(update->check()); }
    void later() { runTask(update->later()); }
    // Waits for a check started without a caller to end.
    void waitForHits(int hits)
    {
        // The hit is counted before the reply has been worked through, so the wait is also for the
        // checker to be idle; otherwise a test could look at the state too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.hits >= hits && !update->isChecking(); }, 5000));
    }
    // Time left until the next check by the held clock; -1 takes the place of a due time when
    // there is none.
    qint64 dueInMs() const { return update->nextDueMs().value_or(-1) - clock.nowMs(); }

    // Declared before the checker so that it outlives it: members are destroyed in reverse order.
    VersionServer server;
    std::unique_ptr<ComputerUpdate> update;
};

TEST_F(ComputerUpdateTest, ABuildAboveOursIsOfferedAndOthersAreNot)
{
    struct Case {
        qint64 build;
        bool offered;
    };
    // One checker goes through all four, so the order counts: 49 after 50 must also take the
    // offered release away again.
    for (const Case c : {Case{50, true}, Case{49, false}, Case{48, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.build);
        server.serve(versionDocument(c.build, QStringLiteral("1.9.7"), QStringLiteral("Calmer sounds")));
        // Made anew in each round, so the count of 1 below is for this check alone. It holds for
        // 48 after 49 too, where nothing is offered before or after.
        QSignalSpy changed(update.get(), &ComputerUpdate::changed);
        EXPECT_TRUE(check());
        EXPECT_EQ(update->release().has_value(), c.offered);
        EXPECT_EQ(update->showCard(), c.offered);
        if (c.offered) {
            EXPECT_EQ(update->release()->build, c.build);
            EXPECT_EQ(update->release()->version, QStringLiteral("1.9.7"));
            EXPECT_EQ(update->release()->note, QStringLiteral("Calmer sounds"));
        }
        EXPECT_EQ(dueInMs(), 12 * hourMs);
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_EQ(update->ownBuild(), 49);
}

TEST_F(ComputerUpdateTest, AnOwnBuildThatDoesNotReadOffersNothing)
{
    server.serve(versionDocument(50));
    // Each of these reads as build 0. Build 50 is above 0, yet nothing may be offered, since 0
    // stands for an own build that is not known.
    for (const QString &own : {QString(), QStringLiteral("49b"), QStringLiteral("0")}) {
        SCOPED_TRACE(own.toStdString());
        make(own);
        EXPECT_TRUE(check());
        EXPECT_EQ(update->ownBuild(), 0);
        EXPECT_FALSE(update->release().has_value());
    }
}

TEST_F(ComputerUpdateTest, AnErrorStatusIsNoAnswerAndKeepsTheReleaseFound)
{
    server.serve(versionDocument(50));
    ASSERT_TRUE(check());
    // 204 is a success in HTTP but counts as no answer here, like the two errors.
    for (const auto status :
         {QHttpServerResponder::StatusCode::NotFound, QHttpServerResponder::StatusCode::InternalServerError,
          QHttpServerResponder::StatusCode::NoContent}) {
        SCOPED_TRACE(int(status));
        // The body is a good document for build 51, so only the status can be the reason that
        // build 50 stays.
        server.serve(versionDocument(51), status);
        EXPECT_FALSE(check());
        ASSERT_TRUE(update->release().has_value());
        EXPECT_EQ(update->release()->build, 50);
        EXPECT_EQ(dueInMs(), 15 * 60'000);
    }
}

TEST_F(ComputerUpdateTest, ADocumentOfTheWrongShapeIsAnAnswerWithoutARelease)
{
    server.serve(versionDocument(50));
    ASSERT_TRUE(check());
    // The first body shows that build 50 is withdrawn; the others show that text in place of a
    // number, broken UTF-8 and an empty body count as answers too.
    for (const QByteArray &body : {QByteArrayLiteral("<html>moved</html>"), QByteArrayLiteral("[1, 2]"),
                                   QByteArrayLiteral("{\"linux\": {\"build\": \"51\", \"version\": \"1.2\"}}"),
                                   QByteArrayLiteral("\xff\xfe{}"), QByteArray()}) {
        SCOPED_TRACE(body.toStdString());
        server.serve(body);
        EXPECT_TRUE(check());
        EXPECT_FALSE(update->release().has_value());
        EXPECT_EQ(dueInMs(), 12 * hourMs);
    }
}

TEST_F(ComputerUpdateTest, TheBodyLimitHoldsAtTwentyThousandBytes)
{
    QByteArray fits = versionDocument(50);
    // JSON allows blanks after the document, so the padding changes the size and nothing else.
    fits += QByteArray(20000 - fits.size(), ' ');
    server.serve(fits);
    EXPECT_TRUE(check());
    EXPECT_TRUE(update->release().has_value());

    QByteArray over = versionDocument(51);
    over += QByteArray(20001 - over.size(), ' ');
    server.serve(over);
    EXPECT_FALSE(check());
    // Build 51 would have been offered had the body been read; one byte too many makes the check a
    // failure, and 50 stays.
    EXPECT_EQ(update->release()->build, 50);
    EXPECT_EQ(dueInMs(), 15 * 60'000);
}

TEST_F(ComputerUpdateTest, ABodyWithoutALengthIsCutOffWhileItArrives)
{
    // 2 MB over about two seconds: the check gives up once 20,000 bytes are
    // past, long before the server is done.
    server.stream(10'000, 200, 10);
    EXPECT_FALSE(check());
    // A checker that read all 2,000,000 bytes and refused them afterwards would return false as
    // well. Fewer than 1,000,000 sent shows that it hung up early, with room for what was already
    // on its way.
    EXPECT_LT(server.streamed, 200 * 10'000 / 2);
    EXPECT_EQ(dueInMs(), 15 * 60'000);
}

TEST_F(ComputerUpdateTest, AServerThatDoesNotAnswerRunsIntoTheTimeOut)
{
    // 300 ms in place of the fixture's 10 seconds keeps the test short.
    make(QStringLiteral("49"), 300);
    server.mode = VersionServer::Mode::Silent;
    EXPECT_FALSE(check());
    EXPECT_EQ(dueInMs(), 15 * 60'000);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/computer_update:check")).size(), 1)
        << log.text().toStdString();
}

TEST_F(ComputerUpdateTest, ARedirectStaysWithinTheOrigin)
{
    // A second server on this machine differs from the first in its port alone, and that already
    // makes it another origin.
    VersionServer elsewhere;
    elsewhere.serve(versionDocument(50));
    server.redirectTo((elsewhere.site() + QStringLiteral("/version.json")).toUtf8());
    EXPECT_FALSE(check());
    // The other server must not even be asked; dropping its answer afterwards would not be enough.
    EXPECT_EQ(elsewhere.hits, 0);
    EXPECT_FALSE(update->release().has_value());

    server.movedBody = versionDocument(50);
    // A path without a host stays on the same server, so this redirect is followed and its
    // document read.
    server.redirectTo(QByteArrayLiteral("/moved.json"));
    EXPECT_TRUE(check());
    EXPECT_EQ(server.movedHits, 1);
    EXPECT_TRUE(update->release().has_value());
}

TEST_F(ComputerUpdateTest, PlainHttpGoesOnlyToThisMachine)
{
    EXPECT_TRUE(HttpFetch::allowed(QUrl(QStringLiteral("https://zelmo.app/version.json"))));
    // The endings .example and .invalid are reserved and belong to no real site, so they are
    // refused even over HTTPS.
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("https://zelmo.example/version.json"))));
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("https://site.invalid/version.json"))));
    EXPECT_TRUE(HttpFetch::allowed(QUrl(QStringLiteral("http://127.0.0.1:8080/version.json"))));
    EXPECT_TRUE(HttpFetch::allowed(QUrl(QStringLiteral("http://[::1]/version.json"))));
    EXPECT_TRUE(HttpFetch::allowed(QUrl(QStringLiteral("http://localhost/version.json"))));
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("http://zelmo.app/version.json"))));
    // An address in the local network is still another machine, so plain HTTP is refused there
    // too.
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("http://192.168.1.2/version.json"))));
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("ftp://zelmo.example/version.json"))));
    EXPECT_FALSE(HttpFetch::allowed(QUrl(QStringLiteral("file:///etc/passwd"))));

    ComputerUpdate::Parts parts;
    parts.site = QStringLiteral("http://zelmo.app");
    parts.clock = &clock;
    // The same rule seen through a whole check: it fails and leaves a single line in the log.
    ComputerUpdate plain(*settings, std::move(parts));
    EXPECT_FALSE(runTask(plain.check()));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/computer_update:check")).size(), 1);
}

TEST_F(ComputerUpdateTest, WithTheBuildsExampleSiteNobodyIsAskedAndOneLineSaysSo)
{
    // The checker below gets no site and so uses the one built in. In a build with a real site the
    // test stops here, before anyone is asked.
    ASSERT_TRUE(QStringLiteral(ZELMO_SITE_URL).endsWith(QLatin1String(".example")));
    ComputerUpdate::Parts parts;
    parts.clock = &clock;
    parts.ownBuild = [] { return QStringLiteral("49"); };
    ComputerUpdate example(*settings, std::move(parts));
    EXPECT_FALSE(runTask(example.check()));
    EXPECT_FALSE(runTask(example.check()));
    example.resumed();
    // Gives a check that resumed() might have started the time to show up in the log.
    QTest::qWait(20);
    EXPECT_FALSE(example.release().has_value());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/computer_update")).size(), 0)
        << log.text().toStdString();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("update: the maker's site is not set")).size(), 1)
        << log.text().toStdString();
}

TEST_F(ComputerUpdateTest, ACertificateNobodyVouchesForEndsTheCheck)
{
    const SelfSigned tls;
    QHttpServer secure;
    secure.sslSetup(tls.certificate, tls.key);
    int hits = 0;
    secure.route(QStringLiteral("/version.json"), [&hits] {
        ++hits;
        return versionDocument(50);
    });
    // No port is given, so the system picks a free one and the address is put together from it.
    const quint16 port = secure.listen(QHostAddress::LocalHost);
    ComputerUpdate::Parts parts;
    parts.site = QStringLiteral("https://127.0.0.1:%1").arg(port);
    parts.clock = &clock;
    parts.ownBuild = [] { return QStringLiteral("49"); };
    ComputerUpdate checker(*settings, std::move(parts));
    EXPECT_FALSE(runTask(checker.check()));
    // The connection ends in the TLS handshake, before a request is sent.
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(checker.release().has_value());
    const QStringList failed = log.linesStartingWith(QStringLiteral("handled services/computer_update:check"));
    ASSERT_EQ(failed.size(), 1);
    // A server that could not be reached would leave the hits at 0 as well; the word in the log
    // shows that the certificate was the reason.
    EXPECT_TRUE(failed.first().contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << failed.first().toStdString();
}

TEST_F(ComputerUpdateTest, ACheckAskedForWhileOneRunsIsThatOne)
{
    server.serve(versionDocument(50));
    // Both calls are made before the event loop runs, so the second finds the first under way.
    // Both callers get the result, in whichever order they wait, from one request.
    QCoro::Task<bool> first = update->check();
    QCoro::Task<bool> second = update->check();
    EXPECT_TRUE(update->isChecking());
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(server.hits, 1);
}

TEST_F(ComputerUpdateTest, ComingBackToTheFrontChecksOnlyWhenDue)
{
    server.serve(versionDocument(50));
    update->start();
    waitForHits(1);
    QSignalSpy changed(update.get(), &ComputerUpdate::changed);

    // One millisecond before the check is due, coming to the front only announces the known
    // release again.
    clock.advance(12 * hourMs - 1);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(changed.count(), 1) << "a known release is announced again";
    clock.advance(1);
    // The check is due from here on, but leaving the front must not start it.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    QTest::qWait(50);
    EXPECT_EQ(server.hits, 1);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    waitForHits(2);
    EXPECT_EQ(server.hits, 2);

    // After a failure the next check is due in 15 minutes.
    server.serve({}, QHttpServerResponder::StatusCode::BadGateway);
    // The failed check replaces the 12 hours with 15 minutes: nothing is asked at 899,999 ms, and
    // the fourth request comes at 900,000.
    clock.advance(12 * hourMs);
    update->resumed();
    waitForHits(3);
    clock.advance(15 * 60'000 - 1);
    update->resumed();
    QTest::qWait(50);
    EXPECT_EQ(server.hits, 3);
    clock.advance(1);
    update->resumed();
    waitForHits(4);
}

TEST_F(ComputerUpdateTest, LaterThreeTimesRetiresTheBuildUntilANewerOne)
{
    server.serve(versionDocument(50));
    ASSERT_TRUE(check());
    // Each round puts the card off once and moves on 72 hours. The card must be back exactly then
    // for rounds 2 and 3, which the first check in the round asks for.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(update->showCard());
        QSignalSpy changed(update.get(), &ComputerUpdate::changed);
        later();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(update->showCard());
        EXPECT_EQ(settings->get(SettingKeys::updWebBuild), 50);
        EXPECT_EQ(settings->get(SettingKeys::updWebLater), round);
        // The time of the last putting off is stored, and the 72 hours count from it.
        EXPECT_EQ(settings->get(SettingKeys::updWebAt), clock.nowMs());
        clock.advance(72 * hourMs - 1);
        EXPECT_FALSE(update->showCard());
        clock.advance(1);
    }
    EXPECT_FALSE(update->showCard()) << "three times is for good";
    clock.advance(1000 * hourMs);
    EXPECT_FALSE(update->showCard());

    server.serve(versionDocument(51));
    ASSERT_TRUE(check());
    EXPECT_TRUE(update->showCard());
    later();
    // A newer build starts its own count: the stored 50 with 3 becomes 51 with 1.
    EXPECT_EQ(settings->get(SettingKeys::updWebBuild), 51);
    EXPECT_EQ(settings->get(SettingKeys::updWebLater), 1);
}

TEST_F(ComputerUpdateTest, ACardPutOffOnceReturnsWhenTheAppIsResumedThreeDaysOn)
{
    server.serve(versionDocument(50));
    ASSERT_TRUE(check());
    later();
    EXPECT_FALSE(update->showCard());
    clock.advance(72 * hourMs);
    QSignalSpy changed(update.get(), &ComputerUpdate::changed);
    update->resumed();
    // Three days on, a check is due as well: it ends with the notification.
    waitForHits(2);
    // One signal and not two: with a check due, resumed() leaves the announcement to the end of
    // that check.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(update->showCard());
}

TEST_F(ComputerUpdateTest, LaterWithoutAReleaseChangesNothing)
{
    // Build 49 is our own, so the check succeeds without a release and there is nothing to put
    // off.
    server.serve(versionDocument(49));
    ASSERT_TRUE(check());
    later();
    EXPECT_EQ(settings->get(SettingKeys::updWebBuild), 0);
    EXPECT_EQ(settings->get(SettingKeys::updWebLater), 0);
}

} // namespace zelmo
