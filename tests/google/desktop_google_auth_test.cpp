/*
 * Takes the desktop sign-in through its whole life against a fake Google and a test browser:
 * consent page, redirect to the loopback server, code exchange, sealed file, refreshes and
 * sign-out. connect() starts at once and waits for the redirect; with browser->follow off it stays
 * waiting, so a test can cancel, time out or send other requests in between. Replacing auth by
 * make() acts as a restart, since just the file carries over. The clock decides when an access
 * token has run out, the timer when a wait ends. Several tests also read the log, which must stay
 * free of secrets.
 */
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/loopback_server.h"
#include "services/settings_service.h"
#include "sign_in_fixture.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelmo {

namespace {

// QCoro tasks run as soon as they are called, so both listings are under way before the first
// co_await. Awaiting each call directly would run them one after the other, and the shared refresh
// would not be tested.
QCoro::Task<> twoListings(GoogleDriveGateway &a, GoogleDriveGateway &b)
{
    auto one = a.list();
    auto two = b.list();
    co_await one;
    co_await two;
}

// Makes a real TCP connection, since that is the way to see from outside whether the port is still
// open.
bool listens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

} // namespace

TEST_F(SignInTest, TheWholeSignInStoresTheRecordSealedAndNamesTheUser)
{
    const GoogleUser user = runTask(auth->connect());
    EXPECT_EQ(user.id, google.user.sub);
    EXPECT_EQ(user.email, google.user.email);
    EXPECT_EQ(user.name, google.user.name);

    // Google's page was asked for in the fixed order, with PKCE and state.
    ASSERT_EQ(browser->opened.size(), 1);
    const QUrlQuery asked = browser->lastQuery();
    QStringList keys;
    for (const auto &[key, value] : asked.queryItems())
        keys << key;
    EXPECT_EQ(keys, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                 "code_challenge_method", "state", "access_type", "prompt"}));
    // The port is picked at run time, so the parts of the address are checked one by one instead
    // of the whole string.
    const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(redirect.path().isEmpty());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("openid email profile https://www.googleapis.com/auth/drive.appdata"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("state")).size(), 32);
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("prompt")), QStringLiteral("select_account"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("access_type")), QStringLiteral("offline"));
    // The verifier itself goes out with the code exchange; the browser's page was given the
    // challenge made from it.
    EXPECT_EQ(google.lastTokenForm.queryItemValue(QStringLiteral("code_verifier")).size(), 64);
    EXPECT_EQ(google.codeExchanges, 1);

    // The browser's page.
    EXPECT_EQ(browser->waitForVisits(1), 200);
    EXPECT_TRUE(browser->page.contains("Back to Zelmo"));
    EXPECT_TRUE(browser->page.contains("You can close this page."));
    EXPECT_EQ(browser->header("Cache-Control"), QByteArrayLiteral("no-store"));
    EXPECT_EQ(browser->header("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    EXPECT_TRUE(browser->header("Content-Type").startsWith("text/html"));

    // The record, sealed and private.
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray bytes = sealed.readAll();
    EXPECT_FALSE(bytes.contains(google.refreshTokens.first().toLatin1()));
    // The names of the fields must be unreadable too, not just the token.
    EXPECT_FALSE(bytes.contains("refresh"));
    // Nobody but the owner may read or write the file. Qt reports the owner's rights a second time
    // as the current user's, hence four flags.
    EXPECT_EQ(QFileInfo(file).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const std::optional<SavedSignIn> record = saved();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              (SavedSignIn{google.refreshTokens.first(),
                           QStringLiteral("openid email profile https://www.googleapis.com/auth/drive.appdata"),
                           google.user.sub, google.user.email, google.user.name}));

    // The token it holds opens Drive, without another refresh.
    std::unique_ptr<BearerClient> client = runTask(auth->client());
    // The access token came with the code exchange and is still fresh, so listing needs no
    // refresh.
    EXPECT_TRUE(listThrough(*client).isEmpty());
    EXPECT_EQ(google.refreshes, 0);

    // The loopback server closes 2 s after the end.
    EXPECT_TRUE(listens(redirect.port()));
    // The port stays open for a while so that the browser can still fetch its page; the timer, not
    // real time, ends that.
    timer.advance(DesktopGoogleAuth::closeAfterMs);
    EXPECT_FALSE(listens(redirect.port()));

    // A later start restores the user from the file with one refresh.
    auth = make();
    // The record holds a refresh token but no access token, so the new object has to ask Google
    // for one.
    const std::optional<GoogleUser> restored = runTask(auth->restore());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->id, google.user.sub);
    EXPECT_EQ(google.refreshes, 1);
}

TEST_F(SignInTest, TheLoopbackAnswersOnlyItsOwnStateOnItsOwnPath)
{
    // Keeps the sign-in waiting, so the requests below meet a server that still expects its
    // answer.
    browser->follow = false;
    auto signIn = auth->connect();
    ASSERT_EQ(browser->opened.size(), 1);
    const QUrlQuery asked = browser->lastQuery();
    const QString redirect = asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QString state = asked.queryItemValue(QStringLiteral("state"));
    // Each of these breaks one rule: a wrong state, no state, another path, the wrong verb, and
    // the right state without a code.
    const struct {
        QString address;
        QByteArray verb;
    } strangers[] = {
        {redirect + QStringLiteral("/?state=wrong&code=4/0AbForged"), "GET"},
        {redirect + QStringLiteral("/?code=4/0AbForged"), "GET"},
        {redirect + QStringLiteral("/favicon.ico?state=") + state + QStringLiteral("&code=4/0AbForged"), "GET"},
        {redirect + QStringLiteral("/?state=") + state + QStringLiteral("&code=4/0AbForged"), "POST"},
        {redirect + QStringLiteral("/?state=") + state, "GET"},
    };
    int visits = 0;
    for (const auto &stranger : strangers) {
        browser->visit(QUrl(stranger.address), stranger.verb);
        EXPECT_EQ(browser->waitForVisits(++visits), 404) << stranger.address.toStdString();
        // The answer has no body, so it does not tell a caller which rule it broke.
        EXPECT_TRUE(browser->page.isEmpty());
    }
    EXPECT_EQ(google.codeExchanges, 0) << "still waiting";

    // Google's own redirect still completes it.
    browser->visit(browser->opened.last());
    // The five refusals did not use up the sign-in: the same task still ends with the user.
    const GoogleUser user = runTask(std::move(signIn));
    EXPECT_EQ(user.id, google.user.sub);
    EXPECT_EQ(google.codeExchanges, 1);
}

TEST_F(SignInTest, CancelledAndRefusedSignInsEndAsCancelledOrWithGooglesError)
{
    browser->follow = false;
    auto waiting = auth->connect();
    auth->cancelConnect();
    EXPECT_EQ(failureOf(std::move(waiting)), QStringLiteral("Sign-in was cancelled."));

    // Cancel on Google's page.
    browser->follow = true;
    google.consentError = QStringLiteral("access_denied");
    EXPECT_THROW(runTask(auth->connect()), SignInCancelled);
    browser->waitForVisits(1);
    EXPECT_TRUE(browser->page.contains("Sign-in was cancelled"));

    // The line break inside Google's error becomes two spaces, one for \r and one for \n.
    // Otherwise the part after it would stand in the log as a line of its own and look like a real
    // sign-in.
    google.consentError = QStringLiteral("server_error\r\nauth: signed in");
    EXPECT_EQ(failureOf(auth->connect()), QStringLiteral("Google sign-in failed: server_error  auth: signed in"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("auth: sign-in page answered: server_error  auth: signed in")));
    EXPECT_FALSE(log.text().contains(QLatin1String("\nauth: signed in")));

    browser->refuse = true;
    EXPECT_EQ(failureOf(auth->connect()), QStringLiteral("Zelmo could not open your browser for the Google sign-in."));
    // None of the failed attempts may leave a record behind, or a later start would take it for a
    // sign-in.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(SignInTest, NoAnswerWithinFiveMinutesCancels)
{
    browser->follow = false;
    auto waiting = auth->connect();
    // The wait has to be asked of the timer before time is moved, or advance() would have nothing
    // to end.
    ASSERT_TRUE(timer.asked.contains(DesktopGoogleAuth::signInWaitMs));
    timer.advance(DesktopGoogleAuth::signInWaitMs - 1);
    QTest::qWait(20);
    timer.advance(1);
    EXPECT_THROW(runTask(std::move(waiting)), SignInCancelled);
}

TEST_F(SignInTest, MissingPermissionsOrRefreshTokensEndWithTheirMessagesAndNoFile)
{
    // Google lets the user untick single permissions, so a sign-in can succeed without the Drive
    // scope. It is refused here, as nothing could be synced with it.
    google.grantOnly = QStringList{QStringLiteral("openid"), QStringLiteral("email")};
    EXPECT_EQ(failureOf(auth->connect()),
              QStringLiteral("Please tick the box that lets Zelmo keep its own data in your Google Drive, then try "
                             "again."));
    google.grantOnly.reset();
    // Without a refresh token the sign-in would end with its first access token, so it counts as
    // not finished.
    google.omitRefreshToken = true;
    EXPECT_EQ(failureOf(auth->connect()), QStringLiteral("Google sign-in did not finish. Please try again."));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(SignInTest, AnAccessTokenServesUntilAMinuteBeforeItsEndAndCallersShareOneRefresh)
{
    runTask(auth->connect());
    std::unique_ptr<BearerClient> first = runTask(auth->client());
    std::unique_ptr<BearerClient> second = runTask(auth->client());
    // The change comes at 3540 s, an hour less a minute. At 3539 s the old token is still used;
    // two seconds later, at 3541 s, it is not.
    clock.advance(3539 * 1000);
    listThrough(*first);
    EXPECT_EQ(google.refreshes, 0);

    clock.advance(2 * 1000);
    GoogleDriveGateway a(*first, GoogleEndpoints::under(google.base()), timer, clock);
    GoogleDriveGateway b(*second, GoogleEndpoints::under(google.base()), timer, clock);
    // Both clients find the token too old at the same moment, and the second waits for the refresh
    // the first one started.
    runTask(twoListings(a, b));
    EXPECT_EQ(google.refreshes, 1);
    EXPECT_EQ(google.lastTokenForm.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));

    // invalidate() forgets the token: the next request refreshes.
    auth->invalidate();
    listThrough(*first);
    EXPECT_EQ(google.refreshes, 2);
}

TEST_F(SignInTest, RefusedAndBusyRefreshesBecomeTheirKinds)
{
    runTask(auth->connect());
    // The token from connect() is still good and would be handed out without asking Google, so it
    // is dropped first.
    auth->invalidate();
    google.refreshStatus = 429;
    EXPECT_THROW(runTask(auth->token()), GoogleBusy);
    google.refreshStatus = 503;
    EXPECT_THROW(runTask(auth->token()), GoogleBusy);
    google.refreshStatus = 200;
    // A busy answer may pass by itself, so it is a different kind from a refusal, which needs the
    // user to sign in again.
    google.refuseRefresh = true;
    EXPECT_THROW(runTask(auth->token()), GoogleAuthExpired);
    // The record stays: every later request asks Google again.
    EXPECT_THROW(runTask(auth->token()), GoogleAuthExpired);
    // One for 429, one for 503 and two refused: a refusal is not remembered, so Google is asked
    // again.
    EXPECT_EQ(google.refreshes, 4);
    EXPECT_TRUE(saved());
    EXPECT_FALSE(runTask(auth->restore()));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("auth: token: invalid_grant")));
}

TEST_F(SignInTest, AnAccountWhoseRefreshIsRefusedNeedsReconnectingAtStart)
{
    QTemporaryDir settingsDir;
    SettingsService settings(clock);
    runTask(settings.init(settingsDir.path()));
    GoogleAccount account(*auth, settings);
    EXPECT_EQ(runTask(account.signIn()), std::nullopt);
    EXPECT_EQ(settings.get(SettingKeys::acctId), google.user.sub);

    google.refuseRefresh = true;
    // The new object holds no access token, so init() has to refresh, and that is what is refused.
    auth = make();
    GoogleAccount later(*auth, settings);
    runTask(later.init());
    EXPECT_TRUE(later.needsReconnect());
    // Needing a new sign-in is not the same as being signed out: the account is still known.
    EXPECT_TRUE(later.signedIn());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("auth: at start: Google has no sign-in for Zelmo")));
}

TEST_F(SignInTest, AllowSheetsAsksForTheFileScopeOnceForTheSameAccount)
{
    EXPECT_EQ(failureOf(auth->allowSheets()), QStringLiteral("Please sign in to Google first."));
    runTask(auth->connect());
    // client(true) asks for the file scope, which a plain sign-in does not include.
    EXPECT_EQ(failureOf(auth->client(true)),
              QStringLiteral("Zelmo is not allowed to make its spreadsheet yet. Open Settings > Google Sheets and "
                             "tap Save to allow it."));

    runTask(auth->allowSheets());
    ASSERT_EQ(browser->opened.size(), 2);
    const QUrlQuery asked = browser->lastQuery();
    // The hint names the account already signed in, and prompt is left out, so the user is not
    // asked to choose among accounts.
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), google.user.email);
    EXPECT_FALSE(asked.hasQueryItem(QStringLiteral("prompt")));
    // The new scope is added behind the ones already granted, so the new record still covers the
    // app's own data.
    EXPECT_TRUE(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded)
                    .endsWith(QLatin1String("auth/drive.appdata https://www.googleapis.com/auth/drive.file")));
    EXPECT_TRUE(saved()->scope.contains(DesktopGoogleAuth::fileScope()));
    // The same call failed before the consent; now it must go through without throwing.
    runTask(auth->client(true));

    // Granted already: no browser.
    runTask(auth->allowSheets());
    EXPECT_EQ(browser->opened.size(), 2);
}

TEST_F(SignInTest, AllowSheetsRefusesAnotherAccountAndACancelledConsent)
{
    runTask(auth->connect());
    // Kept before the fake's user is replaced, because the message must name the account that
    // signed in first.
    const QString email = google.user.email;
    google.user.sub = QStringLiteral("999");
    google.user.email = QStringLiteral("someone.else@example.com");
    EXPECT_EQ(failureOf(auth->allowSheets()),
              QStringLiteral("That was a different Google account. Please choose %1.").arg(email));
    google.consentError = QStringLiteral("access_denied");
    EXPECT_EQ(failureOf(auth->allowSheets()),
              QStringLiteral("Zelmo needs your OK to make its spreadsheet. Nothing was uploaded."));
    // Neither attempt may change the record: it still has the old scope.
    EXPECT_FALSE(saved()->scope.contains(DesktopGoogleAuth::fileScope()));
}

TEST_F(SignInTest, SignOutClearsTheFileAndVoidsARefreshUnderWay)
{
    runTask(auth->connect());
    auth->invalidate();
    // The refresh has started but its answer is not in when disconnect() runs. The late token must
    // be thrown away, or the device would go on with it after the sign-out.
    auto refreshing = auth->token();
    auth->disconnect();
    EXPECT_THROW(runTask(std::move(refreshing)), GoogleAuthExpired);
    EXPECT_FALSE(QFileInfo::exists(file));
    // With the file gone there is nothing to restore from.
    EXPECT_FALSE(runTask(auth->restore()));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("auth: signed out (permission kept for other devices)")));

    // A sign-in that ends after a sign-out is cancelled and leaves no file.
    browser->follow = false;
    auto late = auth->connect();
    auth->disconnect();
    EXPECT_THROW(runTask(std::move(late)), SignInCancelled);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(SignInTest, AnUnreadableFileCountsAsNoSignIn)
{
    runTask(auth->connect());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("zp1 not sealed here");
    damaged.close();
    // The old object still has its state in memory; a new one has to read the damaged file, and
    // restore() then gives no user instead of throwing.
    auth = make();
    EXPECT_FALSE(runTask(auth->restore()));
    EXPECT_TRUE(log.text().contains(QLatin1String("auth: the saved sign-in could not be read (PlatformError)")));
}

TEST_F(SignInTest, NothingSecretReachesTheLog)
{
    runTask(auth->connect());
    browser->waitForVisits(1);
    const QUrl opened = browser->opened.last();
    // Read now, because the refresh below sends another form and replaces this one; the opened
    // address is copied early for the same reason.
    const QString verifier = google.lastTokenForm.queryItemValue(QStringLiteral("code_verifier"));
    auth->invalidate();
    // A refused refresh and a refused consent follow the good sign-in, so the log also holds what
    // is written on failures.
    google.refuseRefresh = true;
    EXPECT_THROW(runTask(auth->token()), GoogleAuthExpired);
    google.consentError = QStringLiteral("access_denied");
    EXPECT_THROW(runTask(auth->connect()), SignInCancelled);

    const QString text = log.text();
    // An empty log would pass the checks below without proving anything.
    ASSERT_FALSE(text.isEmpty());
    QStringList secrets = google.accessTokens + google.refreshTokens;
    secrets << google.clientSecret << verifier << google.issuedCodes
            << QUrlQuery(opened).queryItemValue(QStringLiteral("state"))
            << QUrlQuery(opened).queryItemValue(QStringLiteral("code_challenge"));
    for (const QString &secret : std::as_const(secrets)) {
        // An empty entry would mean that a value was not collected; since every text contains the
        // empty string, the check below would then fail for the wrong reason.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
    // Looks for the beginnings of tokens and codes and for parts of addresses, which also finds a
    // secret that was cut short or is not in the list.
    for (const char *mark : {"ya29.", "1//", "4/0Ab", "Bearer ", "code=", "?state"})
        EXPECT_FALSE(text.contains(QLatin1String(mark))) << mark;
}

TEST(LoopbackServerTest, ListensOnTheLoopbackAddressOnlyAndAnswers404ToWhatItDoesNotTake)
{
    // The handler turns down every request, so the answer comes from the server itself.
    LoopbackServer server([](const QHttpServerRequest &, QTcpSocket *) { return false; });
    const quint16 port = server.start();
    // 0 means that no port could be opened.
    ASSERT_NE(port, 0);
    ASSERT_EQ(server.servers().size(), 1);
    EXPECT_EQ(server.servers().first()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    TestBrowser browser;
    browser.visit(QUrl(QStringLiteral("http://127.0.0.1:%1/anything").arg(port)));
    EXPECT_EQ(browser.waitForVisits(1), 404);
}

TEST(DiagMasksTest, GoogleTokensCodesAndBearerHeadersAreMasked)
{
    const QString samples[] = {
        QStringLiteral("token ya29.a0AfB_byC-123456"),
        QStringLiteral("refresh 1//0gAbCdEfGhIjKlMn-op"),
        QStringLiteral("code 4/0AeaYSHAbCdEfGhIj"),
        QStringLiteral("Authorization: Bearer abc.def-ghi"),
    };
    // Entry i is the secret part of sample i and must be gone after cleaning; what happens to the
    // words around it is left open.
    const char *hidden[] = {"a0AfB_byC-123456", "0gAbCdEfGhIjKlMn-op", "0AeaYSHAbCdEfGhIj", "abc.def-ghi"};
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Diag::clean(samples[i]).contains(QLatin1String(hidden[i]))) << samples[i].toStdString();
}

} // namespace zelmo
