/*
 * Signs a user in to Google through the system browser and hands out access tokens for later
 * requests. A sign-in opens the consent page and waits on a Waiting object; the loopback handler
 * completes it with the address the browser came back to, and the code in that address is traded
 * for tokens and a saved record. Later callers load that record first, then get the cached access
 * token or a refreshed one. Sign-ins, sign-outs and refreshes can overlap at a co_await, so the
 * object's life, m_waiting or m_generation is checked again before a late result is kept.
 */
#include "google/desktop_google_auth.h"

#include "core/aead_seal.h"
#include "core/completion.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/url_opener.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/loopback_server.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace zelmo {

namespace {

const QString scopeRoot = QStringLiteral("https://www.googleapis.com/");

// The count is of raw random bytes, and the text comes out longer: 24 bytes give 32 characters and
// 48 give 64. The latter fits the 43 to 128 characters PKCE allows a verifier. The URL alphabet
// without padding needs no escaping in a query.
QString randomText(int bytes)
{
    return QString::fromLatin1(
        AeadSeal::randomBytes(bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// PKCE's S256 form: the hash runs over the verifier's text, not over the random bytes behind it.
// The browser carries this challenge, and the verifier itself goes out later with the code in
// finishSignIn.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Leaves letters, digits and - . _ ~ as they are and escapes the rest of the UTF-8 text. A bare +
// would be read as a space in a form body, so it has to become %2B, and a space becomes %20.
QByteArray formValue(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// The claims of an ID token straight from the token endpoint; its signature
// is not checked (the answer came over the token endpoint's own connection).
QJsonObject claimsOf(const QString &idToken)
{
    // Header, claims and signature are joined by dots. A missing token splits into one empty part
    // and yields an empty object, which finishSignIn then refuses for want of a "sub".
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    // Without the abort option, characters outside the alphabet would be skipped silently; with it
    // they show up in the status tested below.
    const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &error);
    if (!decoded || error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatError(QStringLiteral("The ID token of the sign-in could not be read"));
    return document.object();
}

// The flag says just that a code came back. The page is written before the code is exchanged, so
// its heading sends the user back to the app without promising that the sign-in worked.
QByteArray answerPage(bool signedIn)
{
    const QByteArray heading = signedIn ? "Back to Zelmo" : "Sign-in was cancelled";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">"
           "<meta name=\"color-scheme\" content=\"light dark\"><title>Zelmo</title>"
           "<style>body{font:17px system-ui,sans-serif;display:grid;place-items:center;min-height:90vh;margin:0}"
           "h1{font-size:28px}</style></head><body><main><h1>" +
           heading + "</h1><p>You can close this page.</p></main></body></html>\n";
}

// For error text from outside that ends up in log events and messages: a line break in it must not
// split an entry.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// One browser sign-in: its state, its loopback server and the address the
// browser came back to (none when it was cancelled or timed out).
struct DesktopGoogleAuth::Waiting : QObject {
    // Sent along in the authorize address and compared in answerLoopback, so a request belonging
    // to another sign-in does not end this one.
    QString state;
    // Null until the server listens; signIn moves it out at the end.
    std::shared_ptr<LoopbackServer> server;
    // Completed by the browser's answer, by cancelConnect or by the timer, and more than one of
    // them can come for the same sign-in.
    Completion<std::optional<QUrl>> done;
};

DesktopGoogleAuth::DesktopGoogleAuth(GoogleClient client, std::unique_ptr<TokenStore> store,
                                     std::unique_ptr<UrlOpener> browser, GoogleEndpoints endpoints, NetTimer &timer,
                                     const Clock &clock, QObject *parent)
    : QObject(parent),
      m_client(std::move(client)),
      m_store(std::move(store)),
      m_browser(std::move(browser)),
      m_endpoints(std::move(endpoints)),
      m_timer(timer),
      m_clock(clock)
{
}

DesktopGoogleAuth::~DesktopGoogleAuth()
{
    // A sign-in still waiting gets nullopt and ends as SignInCancelled, whether or not its
    // QPointer has been cleared by then.
    cancelConnect();
}

// An ordinary sign-in asks for this Drive scope alone; fileScope joins it when allowSheets runs.
QString DesktopGoogleAuth::appDataScope()
{
    return scopeRoot + QStringLiteral("auth/drive.appdata");
}

QString DesktopGoogleAuth::fileScope()
{
    return scopeRoot + QStringLiteral("auth/drive.file");
}

// Splits into whole scopes, so a lookup matches a complete scope and never a part of a longer one.
QSet<QString> DesktopGoogleAuth::granted(const SavedSignIn &record)
{
    const QStringList scopes = record.scope.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {scopes.begin(), scopes.end()};
}

QCoro::Task<GoogleUser> DesktopGoogleAuth::connect()
{
    const QStringList scopes{appDataScope()};
    co_return co_await signIn(scopes, std::nullopt);
}

// Ends just the wait for the browser and leaves m_waiting set. A sign-in already exchanging its
// code is stopped by the m_waiting checks in finishSignIn, once disconnect has reset the pointer
// or a newer sign-in has replaced it.
void DesktopGoogleAuth::cancelConnect()
{
    if (m_waiting)
        m_waiting->done.complete(std::nullopt);
}

// Keeps the saved record, so the next token() fetches a new access token without the browser.
void DesktopGoogleAuth::invalidate()
{
    m_accessToken.reset();
}

void DesktopGoogleAuth::disconnect()
{
    // Has to come before the reset, as it reaches the wait through m_waiting.
    cancelConnect();
    m_waiting.reset();
    // A refresh still under way compares this number when its answer arrives and throws instead of
    // bringing the old account's token back.
    ++m_generation;
    m_refresh.forget();
    m_accessToken.reset();
    m_record.reset();
    // Counts as loaded although there is no record: a load() still reading the store then drops
    // what it read, and later calls do not read again.
    m_loaded = true;
    m_store->clear();
    Diag::event(QStringLiteral("auth"), QStringLiteral("signed out (permission kept for other devices)"));
}

QUrl DesktopGoogleAuth::authorizeUrl(const QStringList &scopes, const QString &redirect, const QString &verifier,
                                     const QString &state, const std::optional<GoogleUser> &sameAs) const
{
    // "openid" brings the ID token with its "sub"; the other two bring the address and name that
    // go into the saved record.
    const QStringList asked = QStringList{QStringLiteral("openid"), QStringLiteral("email"),
                                          QStringLiteral("profile")} +
                              scopes;
    // Offline access asks for the refresh token, without which finishSignIn rejects the answer.
    QList<QPair<QString, QString>> items{{QStringLiteral("client_id"), m_client.id},
                                         {QStringLiteral("redirect_uri"), redirect},
                                         {QStringLiteral("response_type"), QStringLiteral("code")},
                                         {QStringLiteral("scope"), asked.join(QLatin1Char(' '))},
                                         {QStringLiteral("code_challenge"), challengeOf(verifier)},
                                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                         {QStringLiteral("state"), state},
                                         {QStringLiteral("access_type"), QStringLiteral("offline")}};
    // The hint merely preselects an account and the user can still choose another, which is why
    // finishSignIn compares the ids afterwards.
    if (sameAs)
        items.append({QStringLiteral("login_hint"), sameAs->email});
    else
        items.append({QStringLiteral("prompt"), QStringLiteral("select_account")});
    QByteArray query;
    for (const auto &[key, value] : items)
        query += (query.isEmpty() ? "" : "&") + key.toLatin1() + '=' + formValue(value);
    QUrl url = m_endpoints.authorize;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// One sign-in at a time: a newer one cancels the wait of the older and takes its place in
// m_waiting.
QCoro::Task<GoogleUser> DesktopGoogleAuth::signIn(QStringList scopes, std::optional<GoogleUser> sameAs)
{
    QPointer<DesktopGoogleAuth> self(this);
    cancelConnect();
    auto waiting = std::make_shared<Waiting>();
    waiting->state = randomText(24);
    m_waiting = waiting;
    // The error is held back so that the cleanup below runs after a failure as well as after a
    // success.
    std::exception_ptr failure;
    std::optional<GoogleUser> user;
    try {
        user = co_await signInSteps(scopes, sameAs, waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        // A newer sign-in may have put its own Waiting here by now, and that one must stay.
        if (m_waiting == waiting)
            m_waiting.reset();
        // The browser gets its page before the server goes.
        if (waiting->server)
            closeLater(std::move(waiting->server));
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return *user;
}

void DesktopGoogleAuth::closeLater(std::shared_ptr<LoopbackServer> server)
{
    // The lambda holds the server until it fires, which gives the answer page time to reach the
    // browser.
    m_timer.after(closeAfterMs, this, [server]() mutable { server.reset(); });
}

QCoro::Task<GoogleUser> DesktopGoogleAuth::signInSteps(QStringList scopes, std::optional<GoogleUser> sameAs,
                                                       std::shared_ptr<Waiting> waiting)
{
    QPointer<DesktopGoogleAuth> self(this);
    const QString verifier = randomText(48);
    // The Waiting owns the server and the server owns this handler; a shared pointer in the
    // handler would close the circle and neither would be freed.
    std::weak_ptr<Waiting> weak(waiting);
    auto server = std::make_shared<LoopbackServer>([weak](const QHttpServerRequest &request, QTcpSocket *socket) {
        return answerLoopback(weak, request, socket);
    });
    const quint16 port = server->start();
    if (port == 0)
        throw PlatformError(QStringLiteral("The sign-in's local server could not start"), QStringLiteral("listen"),
                            server->servers().isEmpty() ? QString() : server->servers().first()->errorString());
    waiting->server = server;
    // The address has no path, so the browser asks for "/", the path answerLoopback accepts. The
    // same string goes into the token request, where it must match the one the browser was sent
    // with.
    const QString redirect = QStringLiteral("http://127.0.0.1:%1").arg(port);
    if (!m_browser->open(authorizeUrl(scopes, redirect, verifier, waiting->state, sameAs)))
        throw GoogleAuthException(QStringLiteral("Zelmo could not open your browser for the Google sign-in."));
    // A plain pointer, with the Waiting itself as the timer's context: a shared one in the lambda
    // would keep a finished sign-in alive until the time ran out.
    Waiting *wait = waiting.get();
    m_timer.after(signInWaitMs, wait, [wait] { wait->done.complete(std::nullopt); });
    // Comes back empty after a cancel or a timeout.
    const std::optional<QUrl> back = co_await waiting->done;
    if (!self || !back)
        throw SignInCancelled();
    co_return co_await finishSignIn(*back, verifier, redirect, scopes, sameAs, waiting);
}

QCoro::Task<GoogleUser> DesktopGoogleAuth::finishSignIn(QUrl back, QString verifier, QString redirect,
                                                        QStringList scopes, std::optional<GoogleUser> sameAs,
                                                        std::shared_ptr<Waiting> waiting)
{
    QPointer<DesktopGoogleAuth> self(this);
    const QUrlQuery query(back);
    const QString error = oneLine(query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded));
    if (!error.isEmpty()) {
        Diag::event(QStringLiteral("auth"), QStringLiteral("sign-in page answered: ") + error);
        // The user said no on Google's page, which counts as a cancel and not as a failure.
        if (error == QLatin1String("access_denied"))
            throw SignInCancelled();
        throw GoogleAuthException(QStringLiteral("Google sign-in failed: ") + error);
    }
    const QList<QPair<QString, QString>> form{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                              {QStringLiteral("code"),
                                               query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded)},
                                              {QStringLiteral("code_verifier"), verifier},
                                              {QStringLiteral("redirect_uri"), redirect}};
    const QJsonObject answer = co_await post(form);
    // A sign-out or a newer sign-in came during the exchange; the answer is dropped before
    // anything is stored.
    if (!self || m_waiting != waiting)
        throw SignInCancelled();
    const QJsonObject claims = claimsOf(answer.value(QLatin1String("id_token")).toString());
    const QStringList grantedList =
        answer.value(QLatin1String("scope")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Google's page lets the user untick single permissions, so an exchange can succeed with fewer
    // scopes than were asked for. When fileScope was among them, the request came from allowSheets
    // and gets its own message.
    for (const QString &scope : std::as_const(scopes)) {
        if (grantedList.contains(scope))
            continue;
        throw GoogleAuthException(
            scopes.contains(fileScope())
                ? QStringLiteral("Zelmo needs your OK to make its spreadsheet. Nothing was uploaded.")
                : QStringLiteral("Please tick the box that lets Zelmo keep its own data in your Google Drive, then "
                                 "try again."));
    }
    // Accounts are compared by "sub", which stays the same when an account's e-mail address
    // changes.
    const QString sub = claims.value(QLatin1String("sub")).toString();
    if (sameAs && sub != sameAs->id)
        throw GoogleAuthException(
            QStringLiteral("That was a different Google account. Please choose %1.").arg(sameAs->email));
    const QString refreshToken = answer.value(QLatin1String("refresh_token")).toString();
    if (refreshToken.isEmpty() || sub.isEmpty())
        throw GoogleAuthException(QStringLiteral("Google sign-in did not finish. Please try again."));
    // Keeps the scopes that were granted, not those asked for, since granted() later decides from
    // this text.
    const SavedSignIn record{refreshToken, grantedList.join(QLatin1Char(' ')), sub,
                             claims.value(QLatin1String("email")).toString(),
                             claims.value(QLatin1String("name")).toString()};
    // Written before the members change: if the write throws, the sign-in held in memory stays as
    // it was.
    co_await m_store->write(record);
    if (!self)
        throw SignInCancelled();
    if (m_waiting != waiting) {
        // A sign-out or a newer sign-in came while the file was written.
        m_store->clear();
        throw SignInCancelled();
    }
    // Voids a refresh begun with the previous record, whose late answer would otherwise replace
    // the token kept below.
    ++m_generation;
    m_refresh.forget();
    m_record = record;
    m_loaded = true;
    keep(answer);
    Diag::event(QStringLiteral("auth"), QStringLiteral("signed in"));
    co_return GoogleUser{record.id, record.email, record.name};
}

// Sends one grant to the token endpoint and returns its JSON when the status is 200 and an access
// token is in it; other outcomes become exceptions that tell callers whether to sign in again,
// wait or give up.
QCoro::Task<QJsonObject> DesktopGoogleAuth::post(QList<QPair<QString, QString>> form)
{
    QPointer<DesktopGoogleAuth> self(this);
    QByteArray body = "client_id=" + formValue(m_client.id) + "&client_secret=" + formValue(m_client.secret);
    for (const auto &[key, value] : form)
        body += '&' + key.toLatin1() + '=' + formValue(value);
    HttpRequest request{QByteArrayLiteral("POST"),
                        m_endpoints.token,
                        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}},
                        body};
    GoogleHttp http;
    NetTry attempt(m_timer, tokenTimeoutMs);
    HttpReply reply;
    // A broken connection and a timeout look the same to callers: both end as GoogleOffline.
    bool offline = false;
    try {
        reply = co_await http.send(std::move(request), attempt);
    } catch (const HttpTransportError &) {
        offline = true;
    } catch (const TryTimedOut &) {
        offline = true;
    }
    if (offline)
        throw GoogleOffline();
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parse);
    QJsonObject answer = document.object();
    // An unreadable body is just noted, and the status decides: a 503 with an HTML page becomes
    // "HTTP 503" and then GoogleBusy, a 200 without JSON ends as GoogleFailure.
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        Diag::quiet(LogTag::named("body"),
                    FormatError(QStringLiteral("The token endpoint answered %1 without a JSON object: %2")
                                    .arg(reply.status)
                                    .arg(parse.errorString())));
    if (reply.status == 200 && answer.value(QLatin1String("access_token")).isString())
        co_return answer;
    const QString err = answer.value(QLatin1String("error")).isString()
                            ? oneLine(answer.value(QLatin1String("error")).toString())
                            : QStringLiteral("HTTP %1").arg(reply.status);
    Diag::event(QStringLiteral("auth"), QStringLiteral("token: ") + err);
    // The refresh token or code is no longer accepted, so trying again is no use. Tested before
    // the status, because restore() relies on this type to report a lost sign-in.
    if (err == QLatin1String("invalid_grant"))
        throw GoogleAuthExpired();
    if (reply.status == 429 || reply.status >= 500)
        throw GoogleBusy();
    throw GoogleFailure(QStringLiteral("Google sign-in problem: ") + err);
}

void DesktopGoogleAuth::keep(const QJsonObject &answer)
{
    m_accessToken = answer.value(QLatin1String("access_token")).toString();
    const QJsonValue expires = answer.value(QLatin1String("expires_in"));
    // A missing or non-numeric lifetime counts as one hour. The token is given up a minute early
    // so it does not run out on its way: at 1000000 ms with 3600 seconds, the limit is 1000000 +
    // 3600000 - 60000 = 4540000.
    const qint64 seconds = expires.isDouble() ? qint64(expires.toDouble()) : 3600;
    m_expiryMs = m_clock.nowMs() + seconds * 1000 - 60000;
}

// If the read throws, m_loaded stays false and the next call tries again. Callers may overlap
// here; the first to finish sets the record.
QCoro::Task<> DesktopGoogleAuth::load()
{
    if (m_loaded)
        co_return;
    QPointer<DesktopGoogleAuth> self(this);
    std::optional<SavedSignIn> record = co_await m_store->read();
    // A sign-in or sign-out meanwhile knows better.
    if (self && !m_loaded) {
        m_record = std::move(record);
        m_loaded = true;
    }
}

// Loads the record if needed, then answers from memory while the token lasts and through m_refresh
// otherwise. No record means GoogleAuthExpired, without a request.
QCoro::Task<QString> DesktopGoogleAuth::token()
{
    QPointer<DesktopGoogleAuth> self(this);
    co_await load();
    if (!self || !m_record)
        throw GoogleAuthExpired();
    if (m_accessToken && m_clock.nowMs() < m_expiryMs)
        co_return QString(*m_accessToken);
    const std::function<QCoro::Task<QString>()> start = [this] { return refresh(); };
    co_return co_await m_refresh.run(start);
}

QCoro::Task<QString> DesktopGoogleAuth::refresh()
{
    QPointer<DesktopGoogleAuth> self(this);
    // Taken before the request, while m_record is known to be set by the check in token(); both
    // may change during the wait.
    const int generation = m_generation;
    const QString refreshToken = m_record->refresh;
    const QList<QPair<QString, QString>> form{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), refreshToken}};
    const QJsonObject answer = co_await post(form);
    // A sign-in or sign-out meanwhile voids what this refresh brought.
    if (!self || m_generation != generation)
        throw GoogleAuthExpired();
    // Takes the access token and its lifetime; the saved record keeps its refresh token.
    keep(answer);
    co_return QString(*m_accessToken);
}

// An expired sign-in gives no user, but other errors, such as being offline, reach the caller, so
// they are not mistaken for being signed out. The stored record is left in place.
QCoro::Task<std::optional<GoogleUser>> DesktopGoogleAuth::restore()
{
    QPointer<DesktopGoogleAuth> self(this);
    co_await load();
    if (!self || !m_record)
        co_return std::nullopt;
    bool expired = false;
    try {
        co_await token();
    } catch (const GoogleAuthExpired &) {
        expired = true;
    }
    if (expired || !self || !m_record)
        co_return std::nullopt;
    co_return GoogleUser{m_record->id, m_record->email, m_record->name};
}

QCoro::Task<std::unique_ptr<BearerClient>> DesktopGoogleAuth::client(bool sheets)
{
    QPointer<DesktopGoogleAuth> self(this);
    co_await load();
    // Checked before a token is fetched, so a missing permission is reported without a request.
    // With no record at all, token() below throws instead.
    if (self && sheets && m_record && !granted(*m_record).contains(fileScope()))
        throw GoogleAuthException(QStringLiteral("Zelmo is not allowed to make its spreadsheet yet. Open Settings > "
                                                 "Google Sheets and tap Save to allow it."));
    // The result is not used: the call brings sign-in trouble out here rather than in the client's
    // first request.
    co_await token();
    if (!self)
        throw GoogleAuthExpired();
    // The client may outlive this object, so its token source holds a QPointer and not "this".
    BearerClient::TokenSource source = [self] { return tokenOf(self); };
    co_return std::make_unique<BearerClient>(std::make_unique<GoogleHttp>(), m_endpoints.apiRoot, std::move(source),
                                             sheets ? m_endpoints.sheetsRoot : QUrl());
}

// Static, so the pointer can be tested before a member is touched.
QCoro::Task<QString> DesktopGoogleAuth::tokenOf(QPointer<DesktopGoogleAuth> auth)
{
    if (!auth)
        throw GoogleAuthExpired();
    co_return co_await auth->token();
}

QCoro::Task<> DesktopGoogleAuth::allowSheets()
{
    QPointer<DesktopGoogleAuth> self(this);
    co_await load();
    if (!self || !m_record)
        throw GoogleAuthException(QStringLiteral("Please sign in to Google first."));
    if (granted(*m_record).contains(fileScope()))
        co_return;
    const GoogleUser user{m_record->id, m_record->email, m_record->name};
    // The new record replaces the old one together with its scopes, so the Drive scope has to be
    // asked for again beside the new one.
    const QStringList scopes{appDataScope(), fileScope()};
    bool cancelled = false;
    try {
        co_await signIn(scopes, user);
    } catch (const SignInCancelled &) {
        // Declining, closing the wait or running out of time all become the one message below;
        // other failures pass through unchanged.
        cancelled = true;
    }
    if (cancelled)
        throw GoogleAuthException(QStringLiteral("Zelmo needs your OK to make its spreadsheet. Nothing was uploaded."));
}

// Runs for requests to the local server. False means the request was not the awaited redirect, and
// the sign-in goes on waiting.
bool DesktopGoogleAuth::answerLoopback(const std::weak_ptr<Waiting> &weak, const QHttpServerRequest &request,
                                       QTcpSocket *socket)
{
    const std::shared_ptr<Waiting> waiting = weak.lock();
    if (!waiting)
        return false;
    const QUrlQuery query = request.query();
    // Browsers also ask for things like a favicon, so path, state and the presence of a code or an
    // error must all fit before the wait ends.
    const bool counts = request.method() == QHttpServerRequest::Method::Get && request.url().path() == "/" &&
                        query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == waiting->state &&
                        (query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("error")));
    if (!counts)
        return false;
    writeHttpAnswer(socket, 200,
                    {{"Content-Type", "text/html; charset=utf-8"},
                     {"Cache-Control", "no-store"},
                     {"Referrer-Policy", "no-referrer"},
                     {"Connection", "close"}},
                    answerPage(query.hasQueryItem(QStringLiteral("code"))));
    socket->disconnectFromHost();
    // UnknownSocketError is also what a socket reports before any error has happened, so it is not
    // logged.
    if (socket->state() != QAbstractSocket::UnconnectedState && socket->error() != QAbstractSocket::UnknownSocketError)
        Diag::quiet(LogTag::named("answer"), PlatformError(QStringLiteral("The sign-in page could not be closed"),
                                                           QStringLiteral("socket"), socket->errorString()));
    // Comes after the page is written, because completing the wait lets signIn go on towards
    // closing the server.
    waiting->done.complete(request.url());
    return true;
}

} // namespace zelmo
