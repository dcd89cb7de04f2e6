#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace zelmo {

class NetTry;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray verb = QByteArrayLiteral("GET");
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
};

struct HttpReply {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// What Google's clients send their requests through.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Any status is an answer. Throws HttpTransportError when no answer came
    // (no connection, TLS, a dropped or cut reply, a redirect refused) and
    // TryTimedOut once the try has run out.
    virtual QCoro::Task<HttpReply> send(HttpRequest request, NetTry &attempt) = 0;
};

// HTTP over Qt's network access: HTTPS only (plain HTTP only to this
// machine's loopback address), redirects followed only within the same
// origin, TLS errors never ignored.
class GoogleHttp : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit GoogleHttp(QObject *parent = nullptr);
    ~GoogleHttp() override;

    QCoro::Task<HttpReply> send(HttpRequest request, NetTry &attempt) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Adds "Authorization: Bearer <token>" with a fresh token to every request
// for its origin (and the Sheets host when given); it refuses to send the
// token anywhere else.
class BearerClient : public HttpClient {
public:
    using TokenSource = std::function<QCoro::Task<QString>()>;

    BearerClient(std::unique_ptr<HttpClient> inner, QUrl origin, TokenSource token, QUrl sheetsOrigin = {});

    QCoro::Task<HttpReply> send(HttpRequest request, NetTry &attempt) override;

private:
    std::unique_ptr<HttpClient> m_inner;
    QUrl m_origin;
    QUrl m_sheetsOrigin;
    TokenSource m_token;
};

} // namespace zelmo
