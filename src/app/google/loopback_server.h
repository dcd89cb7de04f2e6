#pragma once

#include "google/google_http.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>

#include <functional>

class QTcpSocket;

namespace zelmo {

// Writes one whole HTTP/1.1 answer to a socket.
void writeHttpAnswer(QTcpSocket *socket, int status, const HttpHeaders &headers, const QByteArray &body);

// A small HTTP server on 127.0.0.1 only, at a port the system picks, that
// hands every request to one handler; requests it does not take get 404.
class LoopbackServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // True when the handler answered the request.
    using Handler = std::function<bool(const QHttpServerRequest &, QTcpSocket *)>;

    explicit LoopbackServer(Handler handler, QObject *parent = nullptr);

    // The port, 0 when the server could not listen.
    quint16 start();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
};

} // namespace zelmo
