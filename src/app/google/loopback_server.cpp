/*
 * Serves HTTP on the loopback address through a single handler function. Each request goes from
 * handleRequest to the handler; when that returns false, the base class calls missingHandler,
 * which answers 404 through writeHttpAnswer.
 */
#include "google/loopback_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace zelmo {

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // A status without a case still gets a reason: 418 is sent as "418 Status".
        return "Status";
    }
}

} // namespace

void writeHttpAnswer(QTcpSocket *socket, int status, const HttpHeaders &headers, const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // The length is added here, so callers must not pass a Content-Length of their own. The empty
    // line after it ends the headers.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    socket->write(out);
}

LoopbackServer::LoopbackServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

quint16 LoopbackServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

bool LoopbackServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    return m_handler(request, socket);
}

void LoopbackServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeHttpAnswer(socket, 404, {}, {});
}

} // namespace zelmo
