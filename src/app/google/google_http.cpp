/*
 * Sends HTTP requests for Google's clients and ends each one as a reply or an exception.
 * GoogleHttp::send ties the signals of the network reply to one shared State and awaits its
 * completion, while finish decides whether a time-out, a refused redirect, a network failure or an
 * answer is reported. BearerClient stands in front of another HttpClient and adds the access token
 * before it passes a request on.
 */
#include "google/google_http.h"

#include "core/completion.h"
#include "google/google_errors.h"
#include "google/net_timer.h"
#include "services/http_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace zelmo {

namespace {

constexpr int maxRedirects = 5;

struct Outcome {
    HttpReply reply;
    QString failure;
    QString code;
    bool timedOut = false;
};

// The order of the checks matters: a time-out and a refused redirect both abort the reply, which
// leaves a cancel error on it that would otherwise be reported as a plain network failure.
Outcome finish(QNetworkReply *reply, bool timedOut, const QString &refused)
{
    Outcome out;
    out.timedOut = timedOut;
    if (timedOut)
        return out;
    if (!refused.isEmpty()) {
        out.failure = refused;
        out.code = QStringLiteral("redirect");
        return out;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 also sets an error here, but ContentNotFoundError is not below ContentAccessDenied, so
    // it stays an answer. A 200 whose connection closed early has RemoteHostClosedError, which is
    // below it, and fails.
    const QNetworkReply::NetworkError error = reply->error();
    // An HTTP status with an error below it (a body cut short, a dropped
    // connection) is no answer either.
    const bool below = error != QNetworkReply::NoError &&
                       (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
    if (!status.isValid() || below) {
        out.failure = reply->errorString();
        out.code = QStringLiteral("network");
        return out;
    }
    out.reply.status = status.toInt();
    out.reply.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        out.reply.headers << pair;
    return out;
}

} // namespace

QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

GoogleHttp::GoogleHttp(QObject *parent) : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>())
{
    // With this policy each redirect waits until redirectAllowed is emitted, which gives send the
    // chance to check the target first.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

GoogleHttp::~GoogleHttp() = default;

QCoro::Task<HttpReply> GoogleHttp::send(HttpRequest request, NetTry &attempt)
{
    if (!HttpFetch::allowed(request.url))
        throw PlatformError(QStringLiteral("Only HTTPS addresses are asked"), QStringLiteral("refused"));
    // A try that is already up has emitted ranOut before the connection below exists, so nothing
    // would abort the request.
    if (attempt.expired())
        throw TryTimedOut();
    QNetworkRequest wire(request.url);
    wire.setMaximumRedirectsAllowed(maxRedirects);
    wire.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto &[name, value] : request.headers)
        wire.setRawHeader(name, value);
    QNetworkReply *reply = m_network->sendCustomRequest(wire, request.verb, request.body);

    struct State {
        bool timedOut = false;
        QString refused;
        Completion<Outcome> done;
    };
    auto state = std::make_shared<State>();
    const QUrl origin = request.url;
    // Each hop is compared with the origin of the first request, so a chain of redirects cannot
    // drift to another host step by step.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, state, origin](const QUrl &target) {
        const QUrl next = origin.resolved(target);
        if (HttpFetch::sameOrigin(origin, next) && HttpFetch::allowed(next)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        state->refused = QStringLiteral("A redirect to another origin was refused");
        reply->abort();
    });
    // The flag must be set before abort, because abort emits finished at once and finish reads the
    // flag there. With reply as the context, the connection ends with the reply even if the try
    // lives on.
    QObject::connect(&attempt, &NetTry::ranOut, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state] {
        state->done.complete(finish(reply, state->timedOut, state->refused));
        reply->deleteLater();
    });
    // Wakes the waiting coroutine when the reply is destroyed before it finished, for instance
    // together with its network manager. It also runs after a normal finish, once deleteLater
    // takes effect.
    QObject::connect(reply, &QObject::destroyed, [state] {
        state->done.complete(Outcome{{}, QStringLiteral("The request was cancelled"), QStringLiteral("cancelled")});
    });
    const Outcome outcome = co_await state->done;
    if (outcome.timedOut)
        throw TryTimedOut();
    if (!outcome.failure.isEmpty())
        throw HttpTransportError(outcome.failure, outcome.code);
    co_return outcome.reply;
}

BearerClient::BearerClient(std::unique_ptr<HttpClient> inner, QUrl origin, TokenSource token, QUrl sheetsOrigin)
    : m_inner(std::move(inner)),
      m_origin(std::move(origin)),
      m_sheetsOrigin(std::move(sheetsOrigin)),
      m_token(std::move(token))
{
}

QCoro::Task<HttpReply> BearerClient::send(HttpRequest request, NetTry &attempt)
{
    // The check comes before m_token is called, so a refused address does not even cause a token
    // to be fetched. Without a Sheets origin only m_origin passes.
    if (!HttpFetch::sameOrigin(request.url, m_origin) &&
        (m_sheetsOrigin.isEmpty() || !HttpFetch::sameOrigin(request.url, m_sheetsOrigin)))
        throw PlatformError(QStringLiteral("The access token is only sent to the host it was issued for"),
                            QStringLiteral("refused"));
    const QString token = co_await m_token();
    request.headers.prepend({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()});
    co_return co_await m_inner->send(std::move(request), attempt);
}

} // namespace zelmo
