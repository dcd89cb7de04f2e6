/*
 * Runs one GET request at a time per call of get() and turns its end into an HttpAnswer or a
 * PlatformError. get() checks the address, starts the request and waits on a Completion; watch()
 * connects the reply's signals to handlers that share one Progress. A handler that stops the
 * request first records why and then aborts, and finish() reads those records to build the
 * Outcome.
 */
#include "services/http_fetch.h"

#include "core/completion.h"
#include "core/platform_error.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

namespace zelmo {

namespace {

constexpr int maxRedirects = 5;

// How one request ended, gathered by the reply's handlers.
struct Outcome {
    HttpAnswer answer;
    // A text here means the request failed and makes get() throw, with `code` as the
    // machine-readable reason; when empty, `answer` is valid.
    QString failure;
    QString code;
};

// Held by shared pointer in every handler and in get(), because the reply and the waiting
// coroutine can end in either order.
struct Progress {
    QByteArray body;
    bool tooLarge = false;
    QString refused;
    bool timedOut = false;
    Completion<Outcome> done;
};

// Accepts "localhost" and literal loopback addresses. QHostAddress does no name lookup, so another
// name is not loopback even if it would resolve to one.
bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

Outcome finish(QNetworkReply *reply, Progress &progress, qint64 maxBytes)
{
    Outcome out;
    // The recorded reasons come before the HTTP status, because an aborted reply may already have
    // one: a refused redirect carries its 3xx status and would otherwise pass for an answer.
    if (progress.timedOut) {
        out.failure = QStringLiteral("No answer within the time-out");
        out.code = QStringLiteral("timeout");
        return out;
    }
    if (!progress.refused.isEmpty()) {
        out.failure = progress.refused;
        out.code = QStringLiteral("redirect");
        return out;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!progress.tooLarge) {
        // Bytes may still wait in the reply when it finishes, and they count towards the limit
        // too.
        progress.body += reply->readAll();
        progress.tooLarge = progress.body.size() > maxBytes;
    }
    if (progress.tooLarge) {
        out.answer.status = status.toInt();
        out.answer.tooLarge = true;
        return out;
    }
    // No status means that no HTTP response came, for example after a failed connection or TLS
    // handshake.
    if (!status.isValid()) {
        out.failure = reply->errorString();
        out.code = QStringLiteral("network");
        return out;
    }
    out.answer.status = status.toInt();
    out.answer.body = std::exchange(progress.body, {});
    return out;
}

// Reads what has arrived; a body past the limit aborts the reply at once.
void take(QNetworkReply *reply, Progress &progress, qint64 maxBytes)
{
    if (progress.tooLarge)
        return;
    // Asks for one byte more than may be kept, which is enough to detect an excess. With a limit
    // of 20000 and 19990 bytes held it asks for 11: ten more fit exactly, eleven exceed it.
    progress.body += reply->read(maxBytes + 1 - progress.body.size());
    if (progress.body.size() > maxBytes) {
        // Set before abort(), which emits finished() and so leads to finish() reading this flag.
        progress.tooLarge = true;
        progress.body.clear();
        reply->abort();
    }
}

void watch(QNetworkReply *reply, const QUrl &origin, const std::shared_ptr<Progress> &progress,
           HttpFetch::Limits limits)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, progress, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length over the limit ends the request before its body is read. A missing
        // or understated length is caught by take().
        if (length.isValid() && length.toLongLong() > limits.maxBytes && !progress->tooLarge) {
            progress->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, progress, limits] { take(reply, *progress, limits.maxBytes); });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, progress, origin](const QUrl &target) {
        // A relative target is resolved against the first address, and each hop is compared with
        // that one, not with the hop before it. A step from https to http on the same host is
        // refused, as the scheme differs.
        const QUrl next = origin.resolved(target);
        if (HttpFetch::sameOrigin(origin, next) && HttpFetch::allowed(next)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        progress->refused = QStringLiteral("Redirect to another origin refused: ") + next.toDisplayString();
        reply->abort();
    });
    // A child of the reply, so it dies with it. It is started once and not restarted by data or
    // redirects, so it limits the whole request.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, progress] {
        progress->timedOut = true;
        reply->abort();
    });
    timer->start(limits.timeoutMs);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, progress, limits] {
        progress->done.complete(finish(reply, *progress, limits.maxBytes));
        // Deletion is deferred because this runs inside a signal of the reply itself.
        reply->deleteLater();
    });
    // A reply deleted with its manager ends the request too.
    QObject::connect(reply, &QObject::destroyed, [progress] {
        progress->done.complete(Outcome{{}, QStringLiteral("The request was cancelled"), QStringLiteral("cancelled")});
    });
}

} // namespace

HttpFetch::HttpFetch(QObject *parent) : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>())
{
    // Under this policy a redirect is followed only after redirectAllowed() is emitted, which
    // gives the handler in watch() its say.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

// Defined here because the header only declares QNetworkAccessManager, and the unique_ptr needs
// the full type to delete it.
HttpFetch::~HttpFetch() = default;

bool HttpFetch::allowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // The build's example addresses are not asked at all, not even of the
    // name server.
    if (reserved(url))
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url));
}

bool HttpFetch::reserved(const QUrl &url)
{
    const QString host = url.host().toLower();
    return host.endsWith(QLatin1String(".example")) || host.endsWith(QLatin1String(".invalid"));
}

bool HttpFetch::sameOrigin(const QUrl &a, const QUrl &b)
{
    // An address without a port compares as -1, so two addresses that both leave it out agree.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

QCoro::Task<HttpAnswer> HttpFetch::get(QUrl url, Limits limits)
{
    if (!allowed(url)) {
        const QString rule = reserved(url) ? QStringLiteral("Reserved example names are never asked: ")
                                           : QStringLiteral("Only HTTPS addresses are fetched: ");
        throw PlatformError(rule + url.toDisplayString(), QStringLiteral("refused"));
    }
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->get(request);
    // Never more than one byte past the limit waits in the reply.
    reply->setReadBufferSize(limits.maxBytes + 1);
    auto progress = std::make_shared<Progress>();
    // Connected before control returns to the event loop, so no signal of the reply is missed.
    watch(reply, url, progress, limits);
    // No member is used after this wait, so the HttpFetch may be destroyed meanwhile; the call
    // then ends with the code "cancelled".
    const Outcome outcome = co_await progress->done;
    if (!outcome.failure.isEmpty())
        throw PlatformError(outcome.failure, outcome.code);
    co_return outcome.answer;
}

} // namespace zelmo
