/*
 * Screens TCP connections before Qt's web-socket server sees them, and answers discovery datagrams
 * over UDP. A connection goes from onTcp() to readHead(), which either refuses it or hands it to
 * m_ws; onUpgraded() then limits the finished web socket and emits it by path. m_pending counts
 * the connections still in the screening stage and has to drop exactly once for each, whether the
 * socket dies there or is handed on.
 */
#include "sync/sync_server.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "data/log_tags.h"
#include "sync/sync_discovery.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace zelmo {

namespace {

// Looks for one entry in a comma-separated header value, ignoring case and spaces: "keep-alive,
// Upgrade" holds "upgrade". The token itself must be given in lower case.
bool hasToken(const QByteArray &value, const QByteArray &token)
{
    for (const QByteArray &part : value.split(','))
        if (part.trimmed().toLower() == token)
            return true;
    return false;
}

} // namespace

std::optional<RequestHead> RequestHead::parse(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on each line; the trimmed() calls below
    // take it off.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    if (start.size() != 3 || !start[2].startsWith("HTTP/1.") || start[1].isEmpty())
        throw FormatError(QStringLiteral("Not an HTTP request"));
    RequestHead head;
    head.method = start[0];
    head.path = start[1];
    bool upgrade = false;
    bool connection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            throw FormatError(QStringLiteral("A header line has no name"));
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        // Results are joined with "or", so a header sent twice counts if either line has the
        // token.
        if (name == "upgrade")
            upgrade = upgrade || hasToken(value, "websocket");
        else if (name == "connection")
            connection = connection || hasToken(value, "upgrade");
    }
    head.webSocket = upgrade && connection;
    return head;
}

SyncServer::SyncServer(QString deviceId, Options options, QObject *parent)
    : QObject(parent),
      m_deviceId(std::move(deviceId)),
      m_options(options),
      m_ws(QStringLiteral("zelmo"), QWebSocketServer::NonSecureMode)
{
    m_ws.setHandshakeTimeout(kHeadWaitMs);
    connect(&m_http, &QTcpServer::newConnection, this, &SyncServer::onTcp);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &SyncServer::onUpgraded);
    connect(&m_udp, &QUdpSocket::readyRead, this, &SyncServer::onDatagrams);
}

SyncServer::~SyncServer()
{
    stop();
}

bool SyncServer::start()
{
    if (m_http.isListening())
        return true;
    // Port 0 lets the system choose a free port; port() then gives the real one, which discovery
    // passes on.
    if (!m_http.listen(m_options.address, m_options.httpPort) && !m_http.listen(m_options.address, 0))
        return false;
    if (!m_udp.bind(m_options.address, m_options.discoveryPort,
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        Diag::quiet(LogTags::syncDiscovery, AppError(m_udp.errorString()));
    return true;
}

void SyncServer::stop()
{
    // Ends listening only: sockets already accepted live on, and start() may be called again.
    m_udp.close();
    m_http.close();
}

quint16 SyncServer::port() const
{
    return m_http.isListening() ? m_http.serverPort() : 0;
}

void SyncServer::onTcp()
{
    while (QTcpSocket *socket = m_http.nextPendingConnection()) {
        if (m_pending >= m_options.maxPending) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_pending;
        // The one byte above the limit lets readHead() tell a head that may still be completed at
        // 8192 bytes from one that is too long at 8193.
        socket->setReadBufferSize(kMaxHeadBytes + 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Covers each way a socket can end during screening; readHead() cuts this link on handover
        // and counts down itself.
        connect(socket, &QObject::destroyed, this, [this] { --m_pending; });
        // Runs from the moment of acceptance, not from the last byte, so a head sent in drips
        // gains no time. As a child of the socket it goes with it.
        auto *wait = new QTimer(socket);
        wait->setSingleShot(true);
        connect(wait, &QTimer::timeout, socket, &QTcpSocket::abort);
        wait->start(kHeadWaitMs);
    }
}

void SyncServer::readHead(QTcpSocket *socket)
{
    // Peeking leaves the bytes in place, so each call sees the head from its first byte however it
    // was split on the way.
    const QByteArray bytes = socket->peek(kMaxHeadBytes + 1);
    std::optional<RequestHead> head;
    try {
        head = RequestHead::parse(bytes);
    } catch (const FormatError &) {
        refuse(socket);
        return;
    }
    if (!head) {
        if (bytes.size() > kMaxHeadBytes)
            refuse(socket);
        return;
    }
    // The whole request target is compared, so "/sync?x=1" is refused too.
    const bool ours = head->path == "/sync" || head->path == "/pair";
    if (!ours || !head->webSocket || head->method != "GET") {
        refuse(socket);
        return;
    }
    // Qt's server reads the head again from where it lies.
    disconnect(socket, nullptr, this, nullptr);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Left running, the timer would abort the web socket a few seconds after its upgrade.
    delete socket->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    socket->setReadBufferSize(0);
    --m_pending;
    // The socket was a child of m_http and would otherwise be deleted with it.
    socket->setParent(nullptr);
    m_ws.handleConnection(socket);
}

void SyncServer::refuse(QTcpSocket *socket)
{
    // More bytes from the peer must not bring a second refusal. disconnectFromHost() sends what is
    // queued before it closes.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void SyncServer::onUpgraded()
{
    while (QWebSocket *socket = m_ws.nextPendingConnection()) {
        socket->setMaxAllowedIncomingFrameSize(kFirstMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(kFirstMessageBytes);
        const QString path = socket->requestUrl().path();
        const QHostAddress from = socket->peerAddress();
        if (path == QLatin1String("/sync"))
            Q_EMIT syncSocket(socket, from);
        else if (path == QLatin1String("/pair"))
            Q_EMIT pairSocket(socket, from);
        else
            socket->deleteLater();
    }
}

void SyncServer::onDatagrams()
{
    while (m_udp.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp.receiveDatagram(SyncDiscovery::kMaxDatagram);
        if (!datagram.isValid())
            continue;
        // No reply means silence, so a datagram that answer() does not accept gets nothing back.
        const std::optional<QByteArray> reply = SyncDiscovery::answer(datagram.data(), m_deviceId, m_tokens, port());
        if (reply)
            m_udp.writeDatagram(*reply, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

} // namespace zelmo
