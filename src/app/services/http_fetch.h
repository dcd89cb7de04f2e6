#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;

namespace zelmo {

// What a server answered: its status and, unless it was larger than the
// limit, its body.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    // More than the limit arrived (or was announced); the body is empty and
    // the reply was aborted as soon as that was known.
    bool tooLarge = false;
};

// Small GET requests to outside servers, under rules that keep a hostile or
// broken server from doing harm: HTTPS only (plain HTTP only to this
// machine's loopback address), redirects only within the same origin, TLS
// errors never ignored, a time-out for the whole request, and a body limit
// enforced while the body arrives.
class HttpFetch : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int timeoutMs = 10000;
        qint64 maxBytes = 20000;
    };

    explicit HttpFetch(QObject *parent = nullptr);
    ~HttpFetch() override;

    // Throws PlatformError when the address is refused, a redirect leaves the
    // origin, the time runs out or the request fails below HTTP (no
    // connection, a TLS error). An HTTP error status is an answer.
    QCoro::Task<HttpAnswer> get(QUrl url, Limits limits);

    // HTTPS, or HTTP to a loopback address; never a reserved name.
    static bool allowed(const QUrl &url);
    // A name under the reserved ".example" and ".invalid" domains, which
    // never resolves: the build's example addresses.
    static bool reserved(const QUrl &url);
    // The same scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace zelmo
