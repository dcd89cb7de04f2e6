/*
 * Talks to a running server over loopback: raw HTTP requests, discovery lookups, a port already in
 * use and a crowd of idle connections. The fixture supplies the server and its id, and the tests
 * wait through waitUntil(), which keeps the event loop turning so that the server can answer. The
 * last test needs no server and calls the discovery functions directly, covering the datagram
 * format, the reading of a port and the choice of private addresses.
 */
#include "sync/hub_fixture.h"
#include "sync/sync_discovery.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The first line of what the server answers to a request sent raw.
QByteArray statusOf(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(request);
    QByteArray answer;
    // Stops at the first complete line, or when the connection is gone, so a refusal that just
    // closes does not use up the whole wait.
    waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n") || socket.state() != QAbstractSocket::ConnectedState;
    });
    // Picks up bytes that arrived together with the disconnect, after the last read in the loop.
    answer += socket.readAll();
    // With no line end, indexOf() gives -1 and left(-1) an empty array, so a connection closed
    // without an answer compares as an empty status.
    return answer.left(answer.indexOf("\r\n"));
}

// Complete apart from the path, so a 404 for one of these requests can only be due to the path.
QByteArray upgrade(const QByteArray &path)
{
    return "GET " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

} // namespace

using SyncServerTest = HubTest;

TEST_F(SyncServerTest, OnlyUpgradesOnTheTwoPathsAreTaken)
{
    int pairs = 0;
    // The receiver of this signal disposes of the socket; deleteLater() puts that off until the
    // signal has returned.
    QObject::connect(server.get(), &SyncServer::pairSocket, [&](QWebSocket *socket, const QHostAddress &) {
        ++pairs;
        socket->deleteLater();
    });
    const quint16 port = server->port();
    // Paths must match exactly: a trailing slash or a query is enough for a 404, and so is POST
    // with upgrade headers. The run of 'a' has no blank line to end its head, so it is answered
    // because of its size alone.
    const struct {
        QByteArray request;
        QByteArray status;
    } cases[] = {
        {"GET /sync HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {upgrade("/other"), "HTTP/1.1 404 Not Found"},
        {upgrade("/sync/"), "HTTP/1.1 404 Not Found"},
        {upgrade("/sync?x=1"), "HTTP/1.1 404 Not Found"},
        {"POST /pair HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"garbage\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {QByteArray(SyncServer::kMaxHeadBytes + 100, 'a'), "HTTP/1.1 404 Not Found"},
        {upgrade("/pair"), "HTTP/1.1 101 Switching Protocols"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statusOf(port, c.request), c.status) << c.request.left(60).toStdString();
    // Waits because the status line can reach the client before the signal is handled.
    EXPECT_TRUE(waitUntil([&] { return pairs == 1; }));
}

TEST_F(SyncServerTest, DiscoveryAnswersItsOwnIdAndTheTokensItHolds)
{
    ASSERT_TRUE(server->discovers());
    const quint16 udp = server->discoveryPort();
    EXPECT_EQ(PhoneSim::discover(udp, hubId), server->port());
    EXPECT_EQ(PhoneSim::discover(udp, QUuid::createUuid().toString(QUuid::WithoutBraces), 300), std::nullopt);
    EXPECT_EQ(PhoneSim::discover(udp, QStringLiteral("PIN"), 300), std::nullopt);
    // The same lookup fails, succeeds and fails again, so a token counts exactly from addToken()
    // to removeToken().
    server->addToken(QStringLiteral("PIN"));
    EXPECT_EQ(PhoneSim::discover(udp, QStringLiteral("PIN")), server->port());
    server->removeToken(QStringLiteral("PIN"));
    EXPECT_EQ(PhoneSim::discover(udp, QStringLiteral("PIN"), 300), std::nullopt);
}

TEST_F(SyncServerTest, ATakenPortGivesAnotherThatDiscoveryAnnounces)
{
    QTcpServer taken;
    // Port 0 lets the system pick a free port, which this listener then keeps occupied while the
    // server is told to use it.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    startServer(taken.serverPort(), 0);
    ASSERT_NE(server->port(), 0);
    EXPECT_NE(server->port(), taken.serverPort());
    EXPECT_EQ(PhoneSim::discover(server->discoveryPort(), hubId), server->port());

    PhoneSim &sim = phone();
    EXPECT_TRUE(sync(sim));
    server->stop();
    EXPECT_EQ(server->port(), 0);
}

TEST_F(SyncServerTest, ManyIdleSocketsHoldFewPlaces)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Must be more than maxPending, or there would be nothing to turn away. None of these sockets
    // sends a byte.
    for (int i = 0; i < 12; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server->port());
    }
    // Those past the few allowed are closed at once; the rest wait.
    EXPECT_TRUE(waitUntil([&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto &s) {
                   return s->state() == QAbstractSocket::UnconnectedState;
               }) == 12 - SyncServer::Options().maxPending;
    }));
}

TEST(SyncDiscovery, AnswersAndAddresses)
{
    const QString id = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    const QSet<QString> tokens{QStringLiteral("PIN")};
    // The prefix and the token are matched by case, and the id must be the whole remainder: one
    // extra "x" gives no answer. Bytes that are not UTF-8 and an empty datagram are met with
    // silence too.
    const struct {
        QByteArray datagram;
        std::optional<QByteArray> answer;
    } cases[] = {
        {"ZELMO?" + id.toUtf8(), "ZELMO!47320"},
        {"ZELMO?PIN", "ZELMO!47320"},
        {"ZELMO?", std::nullopt},
        {"ZELMO?pin", std::nullopt},
        {"ZELMO!47320", std::nullopt},
        {"zelmo?" + id.toUtf8(), std::nullopt},
        {"ZELMO?" + id.toUtf8() + "x", std::nullopt},
        {"ZELMO?\xff\xfe", std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SyncDiscovery::answer(c.datagram, id, tokens, 47320), c.answer) << c.datagram.toStdString();

    // The second argument is the fallback: it is returned when the prefix is right but the number
    // cannot be read, while a wrong prefix gives no port at all.
    EXPECT_EQ(SyncDiscovery::portOf("ZELMO!50001", 47320), 50001);
    EXPECT_EQ(SyncDiscovery::portOf("ZELMO!x", 47320), 47320);
    EXPECT_EQ(SyncDiscovery::portOf("nope", 47320), std::nullopt);

    // The result is ordered by range, not by input: 192.168 comes before 10, and 172 last.
    EXPECT_EQ(SyncDiscovery::privateIpv4({"10.0.0.5", "192.168.1.20", "172.20.1.1"}),
              (QStringList{"192.168.1.20", "10.0.0.5", "172.20.1.1"}));
    // The private part of 172 runs from 172.16 to 172.31, so 172.15 and 172.32 fall just outside.
    // Link-local, loopback and IPv6 addresses are left out, as is text that is not four numbers up
    // to 255.
    EXPECT_EQ(SyncDiscovery::privateIpv4({"172.32.0.1", "169.254.3.4", "127.0.0.1", "fe80::1", "::1", "172.15.0.1",
                                          "10.0.0", "10.0.0.256", "10.a.0.1", "192.169.0.1"}),
              QStringList());
    // Passes without a check on a machine that has no such address.
    for (const QString &address : SyncDiscovery::localAddresses())
        EXPECT_EQ(SyncDiscovery::privateIpv4({address}), QStringList{address});
}

} // namespace zelmo
