#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>
#include <QWebSocketServer>

#include <memory>
#include <optional>

class QTcpSocket;
class QWebSocket;

namespace zelmo {

// The start of an HTTP request as a peer sent it.
struct RequestHead {
    QByteArray method;
    QByteArray path;
    // "Upgrade: websocket" with "Connection: upgrade" among its tokens.
    bool webSocket = false;

    // The head up to its blank line; none while it is incomplete. Throws
    // FormatError for one that is no HTTP/1.1 request.
    static std::optional<RequestHead> parse(const QByteArray &bytes);
};

// The hub that phones connect to: HTTP whose "/sync" and "/pair" paths
// upgrade to web sockets (everything else is answered 404), and the
// discovery responder on UDP. A small TCP front reads each request's head
// itself and hands only upgrades on those two paths to Qt's web-socket
// server, so a stranger's request costs a few kilobytes at most and every
// upgraded socket gets the channel's limits before it reads a frame.
class SyncServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kHttpPort = 47320;
    static constexpr qint64 kMaxHeadBytes = 8192;
    // A connection that has not sent its head by then is closed.
    static constexpr int kHeadWaitMs = 8000;
    // Until a channel takes it over, an upgraded socket takes this little.
    static constexpr qint64 kFirstMessageBytes = 64 * 1024;

    struct Options {
        QHostAddress address = QHostAddress::AnyIPv4;
        quint16 httpPort = kHttpPort;
        quint16 discoveryPort = 47321;
        // Connections reading their head at once; more are closed.
        int maxPending = 8;
    };

    explicit SyncServer(QString deviceId, QObject *parent = nullptr) : SyncServer(std::move(deviceId), {}, parent) {}
    SyncServer(QString deviceId, Options options, QObject *parent = nullptr);
    ~SyncServer() override;

    // Listens on the HTTP port (any free one when it is taken) and on the
    // discovery port; discovery that cannot bind is logged and left out.
    // False when no HTTP port could be had.
    bool start();
    void stop();
    // The HTTP port, 0 while stopped.
    quint16 port() const;
    bool discovers() const { return m_udp.state() == QAbstractSocket::BoundState; }
    quint16 discoveryPort() const { return discovers() ? m_udp.localPort() : 0; }

    // Tokens answered by discovery besides the hub's own id ("PIN" while PIN
    // pairing is open).
    void addToken(const QString &token) { m_tokens.insert(token); }
    void removeToken(const QString &token) { m_tokens.remove(token); }
    const QSet<QString> &tokens() const { return m_tokens; }

Q_SIGNALS:
    // An upgraded "/sync" socket; the receiver takes it over.
    void syncSocket(QWebSocket *socket, const QHostAddress &from);
    // The same for "/pair".
    void pairSocket(QWebSocket *socket, const QHostAddress &from);

private:
    void onTcp();
    void readHead(QTcpSocket *socket);
    void refuse(QTcpSocket *socket);
    void onUpgraded();
    void onDatagrams();

    QString m_deviceId;
    Options m_options;
    QSet<QString> m_tokens;
    QTcpServer m_http;
    QWebSocketServer m_ws;
    QUdpSocket m_udp;
    int m_pending = 0;
};

} // namespace zelmo
