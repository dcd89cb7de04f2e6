/*
 * Connects clients to a loopback web-socket server and checks the WsChannel made for each accepted
 * socket. A channel first passes its opening message to a gate, if there is one; a valid answer
 * lets the messages through in order, an invalid one closes the socket. Gate, slots and limits are
 * handed over when a connection is accepted, so a test sets them before it connects. The tests
 * then read with next() until it yields a message, an error or the end. QWebSocket clients play
 * well-behaved peers, while a plain TCP socket writes frames by hand for what those would not do.
 */
#include "core/completion.h"
#include "core/wait_until.h"
#include "support/run_task.h"
#include "sync/ws_channel.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zelmo {

namespace {

// The gate of a server that has to decrypt first: it answers a moment later.
QCoro::Task<QVariant> answerLater(QByteArray first, int delayMs, std::shared_ptr<bool> answered = {})
{
    // The arguments are taken by value because the coroutine outlives the call that starts it.
    Completion<bool> later;
    // The timer completes a copy; copies share one state, so the original awaited below wakes up.
    QTimer::singleShot(delayMs, [later]() mutable { later.complete(true); });
    co_await later;
    if (answered)
        *answered = true;
    // An invalid QVariant is the refusal; any valid value would let the channel through.
    co_return first.startsWith("open") ? QVariant(QStringLiteral("A1")) : QVariant();
}

// Collects until next() yields nothing, which is the end of the channel. On a channel that stays
// open it would not finish.
QCoro::Task<QList<QByteArray>> readAll(WsChannel *channel)
{
    QList<QByteArray> out;
    while (std::optional<QByteArray> message = co_await channel->next())
        out << *message;
    co_return out;
}

} // namespace

// A web-socket server on the loopback address whose sockets become channels.
struct ChannelTest : testing::Test {
    QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<WsChannel>> channels;
    WsChannel::Gate gate;
    // Null unless a test wants the number of waiting sockets counted.
    GateSlots *slots = nullptr;
    WsLimits limits;

    ChannelTest()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QWebSocket *socket = server.nextPendingConnection())
                channels.push_back(std::make_unique<WsChannel>(socket, gate, slots, limits));
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/sync").arg(server.serverPort())); }

    std::unique_ptr<QWebSocket> connectClient()
    {
        auto client = std::make_unique<QWebSocket>();
        // The client can report its connection before the server has handed over the socket.
        // Waiting for one more channel as well lets callers use channels.back() at once.
        const size_t before = channels.size();
        bool opened = false;
        QObject::connect(client.get(), &QWebSocket::connected, [&opened] { opened = true; });
        client->open(url());
        EXPECT_TRUE(waitUntil([&] { return opened && channels.size() > before; }));
        // The lambda refers to a local variable, so it must be gone before this function returns.
        QObject::disconnect(client.get(), &QWebSocket::connected, nullptr, nullptr);
        return client;
    }

    // A client that speaks the upgrade by hand, so it can lie in a frame's
    // header and leave pings unanswered.
    std::unique_ptr<QTcpSocket> rawClient()
    {
        auto raw = std::make_unique<QTcpSocket>();
        const size_t before = channels.size();
        raw->connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(raw->waitForConnected(5000));
        raw->write("GET /sync HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray answer;
        // Reads to the blank line that ends the answer's head, so no HTTP text is left among the
        // frames.
        EXPECT_TRUE(waitUntil([&] {
            answer += raw->readAll();
            return answer.contains("\r\n\r\n") && channels.size() > before;
        }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 101"));
        return raw;
    }
};

TEST_F(ChannelTest, BinaryMessagesArriveInOrderAndTextOnesNever)
{
    auto client = connectClient();
    QList<QByteArray> sent;
    for (int i = 0; i < 40; ++i) {
        // Sizes grow from 1 to 38884 bytes (1 + 39 * 997) and the letters change, so a swapped or
        // cut message would show.
        sent << QByteArray(1 + i * 997, char('a' + i % 26));
        client->sendBinaryMessage(sent.last());
        if (i % 10 == 0)
            client->sendTextMessage(QStringLiteral("ignored"));
    }
    // Closed before anything is read: messages that had already been sent must still come out
    // ahead of the end.
    client->close();
    EXPECT_EQ(runTask(readAll(channels.front().get())), sent);
    EXPECT_TRUE(channels.front()->isEnded());
}

TEST_F(ChannelTest, SendingWorksWhileOpenAndIsDroppedAfter)
{
    auto client = connectClient();
    QList<QByteArray> got;
    QObject::connect(client.get(), &QWebSocket::binaryMessageReceived, [&got](const QByteArray &m) { got << m; });
    WsChannel &channel = *channels.front();
    channel.send("one");
    channel.send("two");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (QList<QByteArray>{"one", "two"}));
    channel.close();
    channel.send("three");
    // After its own close() the channel reports the end, not an error.
    EXPECT_FALSE(runTask(channel.next()));
    EXPECT_TRUE(waitUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(got.size(), 2);
}

TEST_F(ChannelTest, TheGateSeesTheFirstMessageAndPassesItOnFirst)
{
    // Set before connecting, since the channel receives its gate when it is created.
    gate = [](QByteArray first) { return answerLater(std::move(first), 30); };
    auto client = connectClient();
    // The rest come while the gate is still deciding.
    for (const char *message : {"open: hello", "pull", "delta"})
        client->sendBinaryMessage(message);
    WsChannel *channel = channels.front().get();
    EXPECT_EQ(runTask(channel->gateResult()), QVariant(QStringLiteral("A1")));
    client->close();
    // The message the gate examined is not used up: it is delivered first, followed by those that
    // arrived meanwhile.
    EXPECT_EQ(runTask(readAll(channel)), (QList<QByteArray>{"open: hello", "pull", "delta"}));
}

TEST_F(ChannelTest, AGateThatRefusesClosesTheChannelWithNothingDelivered)
{
    gate = [](QByteArray first) { return answerLater(std::move(first), 5); };
    auto client = connectClient();
    client->sendBinaryMessage("forged");
    // Would pass by itself, but the gate is asked about the first message only and its refusal is
    // final.
    client->sendBinaryMessage("open: after the refusal");
    WsChannel *channel = channels.front().get();
    EXPECT_FALSE(runTask(channel->gateResult()).isValid());
    EXPECT_TRUE(runTask(readAll(channel)).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(ChannelTest, TheGateAnswersNoneForASocketThatEndsOrStaysSilent)
{
    gate = [](QByteArray first) { return answerLater(std::move(first), 5); };
    {
        // Ends without having sent anything, so the gate function is never called and the result
        // must still arrive.
        auto client = connectClient();
        client->close();
        EXPECT_FALSE(runTask(channels.back()->gateResult()).isValid());
    }
    // Applies to the next connection; the channel above was created with the earlier limit.
    limits.gateWaitMs = 50;
    auto silent = connectClient();
    EXPECT_FALSE(runTask(channels.back()->gateResult()).isValid());
    EXPECT_TRUE(waitUntil([&] { return silent->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(ChannelTest, MessagesAreSmallUntilTheGateHasPassed)
{
    gate = [](QByteArray first) { return answerLater(std::move(first), 5); };
    struct Case {
        const char *name;
        QList<qsizetype> sizes; // the first starts with "open"
        bool delivered;
    };
    const qsizetype small = limits.beforeGate;
    const QList<Case> cases = {
        {"at the limit", {small}, true},
        {"one byte over", {small + 1}, false},
        {"large once passed", {10, 4 * 1024 * 1024}, true},
        {"over the limit once passed", {10, limits.message + 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto client = connectClient();
        client->setMaxAllowedIncomingMessageSize(quint64(limits.message) * 2);
        QList<QByteArray> sent;
        for (const qsizetype size : c.sizes) {
            QByteArray message(size, 'x');
            // Overwrites the first four bytes, so the size stays exact while the gate accepts the
            // message.
            message.replace(0, 4, "open");
            sent << message;
        }
        WsChannel *channel = channels.back().get();
        client->sendBinaryMessage(sent.first());
        if (sent.size() > 1) {
            // The larger limit holds only after the gate has passed. Sent any earlier, the 4 MiB
            // message would be measured against the small one.
            ASSERT_TRUE(runTask(channel->gateResult()).isValid());
            client->sendBinaryMessage(sent.last());
        }
        QList<QByteArray> got;
        // In a failing case the last message is the one that breaks the limit: none arrives for
        // "one byte over", and just the first for "over the limit once passed".
        const qsizetype want = c.delivered ? sent.size() : sent.size() - 1;
        for (qsizetype i = 0; i < want; ++i)
            got << runTask(channel->next()).value_or("none");
        if (c.delivered) {
            EXPECT_EQ(got, sent);
            EXPECT_FALSE(channel->isEnded());
        } else {
            // What follows the delivered messages is a plain end; next() throws nothing here.
            EXPECT_FALSE(runTask(channel->next()));
            EXPECT_TRUE(waitUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
        }
    }
}

TEST_F(ChannelTest, AFrameClaimingTooMuchClosesTheSocketBeforeItsBytesCome)
{
    gate = [](QByteArray first) { return answerLater(std::move(first), 5); };
    auto raw = rawClient();
    // A masked binary frame announcing 1 GiB, of which nothing follows.
    QByteArray header("\x82\xff", 2);
    // The header's 0xff stands for the mask bit and a length in the next eight bytes, highest byte
    // first. For 1 GiB they are 00 00 00 00 40 00 00 00: only a shift of 24 leaves something, 2^30
    // >> 24 = 0x40.
    for (int shift = 56; shift >= 0; shift -= 8)
        header += char((qint64(1) << 30) >> shift & 0xff);
    // The four mask bytes complete the header, after which the announced length is known to the
    // receiver.
    header += QByteArray("\x01\x02\x03\x04", 4);
    raw->write(header);
    // The message never becomes complete, so a close can only come from the announced length.
    raw->write(QByteArray(1024, 'x'));
    WsChannel *channel = channels.front().get();
    EXPECT_FALSE(runTask(channel->gateResult()).isValid());
    EXPECT_TRUE(waitUntil([&] { return raw->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(channel->isEnded());
}

TEST_F(ChannelTest, FewMessagesMayWaitWhileTheGateDecides)
{
    // Shared, because the gate sets it from a coroutine that may finish after the channel has
    // closed.
    auto answered = std::make_shared<bool>(false);
    gate = [answered](QByteArray first) { return answerLater(std::move(first), 300, answered); };
    auto client = connectClient();
    // All twenty arrive well within the gate's 300 ms, more than a channel will hold back. Each
    // begins with "open", so the gate would not have refused them.
    for (int i = 0; i < 20; ++i)
        client->sendBinaryMessage(QByteArray("open ") + QByteArray::number(i));
    EXPECT_TRUE(waitUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
    // Not even the first message comes out, as the channel closed before the gate had answered.
    EXPECT_TRUE(runTask(readAll(channels.front().get())).isEmpty());
    // The late answer still comes to the closed channel and ends its wait.
    EXPECT_TRUE(waitUntil([&] { return *answered; }));
}

TEST_F(ChannelTest, OnlyAFewSocketsWaitAtTheGateAtOnce)
{
    GateSlots free(2);
    slots = &free;
    // A gate that never answers until told.
    auto answer = std::make_shared<Completion<bool>>();
    gate = [answer](QByteArray) -> QCoro::Task<QVariant> {
        // Copied into the coroutine before it suspends: a capture belongs to the lambda object,
        // not to the coroutine.
        const Completion<bool> wait = *answer;
        co_await wait;
        co_return QVariant(1);
    };
    auto first = connectClient();
    auto second = connectClient();
    // Only the first socket speaks. The second stays silent and still holds a place, so both are
    // taken when the third comes.
    first->sendBinaryMessage("open");
    auto third = connectClient();
    EXPECT_TRUE(waitUntil([&] { return third->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(second->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(free.free(), 0);
    answer->complete(true);
    EXPECT_EQ(runTask(channels.front()->gateResult()), QVariant(1));
    // The answer frees the first socket's place while its connection stays open; the silent one
    // keeps its own until it closes.
    EXPECT_EQ(free.free(), 1);
    second->close();
    EXPECT_TRUE(waitUntil([&] { return free.free() == 2; }));
}

TEST_F(ChannelTest, ASocketErrorComesInPlaceOfTheNextMessageAndThenTheEnd)
{
    // In the frame below the second 0x82 is the mask bit plus a length of 2, and a mask of four
    // zero bytes leaves "hi" unchanged.
    auto raw = rawClient();
    // A masked binary frame of two bytes, then the connection torn down.
    raw->write(QByteArray("\x82\x82\x00\x00\x00\x00hi", 8));
    raw->flush();
    WsChannel *channel = channels.front().get();
    EXPECT_EQ(runTask(channel->next()), QByteArray("hi"));
    // Drops the connection without the closing handshake, which the channel reports as an error.
    raw->abort();
    // The error is thrown once; the call after it finds an ordinary end, so a reading loop can
    // stop there.
    EXPECT_THROW(runTask(channel->next()), ChannelError);
    EXPECT_FALSE(runTask(channel->next()));
}

TEST_F(ChannelTest, KeepAlivePingsDropAPeerThatStopsAnswering)
{
    // Short enough for several pings within the waits below, and set before either client
    // connects.
    limits.pingMs = 40;
    auto live = connectClient();
    auto raw = rawClient();
    // Both helpers wait for their channel, so the order in the vector is the order of connecting.
    WsChannel *liveChannel = channels[0].get();
    WsChannel *deadChannel = channels[1].get();
    EXPECT_TRUE(waitUntil([&] { return deadChannel->isEnded(); }, 2000));
    // Here waitUntil() has to run out its time: 300 ms cover about seven pings, each answered by
    // QWebSocket itself.
    EXPECT_FALSE(waitUntil([&] { return liveChannel->isEnded(); }, 300)) << "a peer that answers stays";
}

} // namespace zelmo
