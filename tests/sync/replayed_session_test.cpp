#include "core/detach.h"
#include "core/wait_until.h"
#include "data/note.h"
#include "data/tables.h"
#include "support/run_task.h"
#include "sync/replay_guard.h"
#include "sync/sync_cipher.h"
#include "sync/sync_fixture.h"
#include "sync/ws_channel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelmo {

namespace {

const QByteArray kKey(32, 'p');

} // namespace

// A computer that takes in what a phone sends over the network: each sealed
// message opened under the pair's key with the guard, the first a greeting,
// the rest pages of rows merged by the engine. A few messages recorded off
// the wire and played again, even after a restart, change nothing.
struct ReplayedSessionTest : SyncTest {
    ReplayGuard guard{t.path(QStringLiteral("sync.replay")), t.clock};
    QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<WsChannel>> channels;
    int refused = 0;
    int merged = 0;
    size_t served = 0;

    ReplayedSessionTest()
    {
        guard.load();
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket *socket = server.nextPendingConnection()) {
                channels.push_back(std::make_unique<WsChannel>(socket));
                detach(serveAll(channels.back().get()), QStringLiteral("test"));
            }
        });
    }

    QCoro::Task<> serveAll(WsChannel *channel)
    {
        co_await serve(channel);
        ++served;
    }

    QCoro::Task<> serve(WsChannel *channel)
    {
        const SyncCipher cipher(kKey, &guard);
        bool greeted = false;
        while (std::optional<QByteArray> sealed = co_await channel->next()) {
            const std::optional<QByteArray> plain = cipher.decrypt(*sealed);
            if (!plain) {
                ++refused;
                channel->close();
                co_return;
            }
            const QJsonObject message = QJsonDocument::fromJson(*plain).object();
            if (!greeted) {
                greeted = guard.admitHello(QStringLiteral("desk"), message.value(QStringLiteral("id")).toString(),
                                           message.value(QStringLiteral("time")).toInteger()) ==
                          ReplayGuard::Hello::Accepted;
                if (!greeted) {
                    ++refused;
                    channel->close();
                    co_return;
                }
                continue;
            }
            const RowSet rows = RowSet::fromJson(message.value(QStringLiteral("tables")).toObject());
            merged += int((co_await engine.applyRows(rows, 0, QStringLiteral("A1"))).count);
        }
    }

    // Sends the messages over a new connection and waits until the computer
    // has handled them all.
    void play(const QList<QByteArray> &wire)
    {
        QWebSocket phone;
        phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/sync").arg(server.serverPort())));
        ASSERT_TRUE(waitUntil([&] { return phone.state() == QAbstractSocket::ConnectedState; }));
        for (const QByteArray &message : wire)
            phone.sendBinaryMessage(message);
        phone.close();
        ASSERT_TRUE(waitUntil([&] { return served == channels.size(); }));
    }

    static QByteArray delta(const QString &noteId, const QString &title, qint64 ts)
    {
        Row note = sent(Tables::notes, Note(noteId).toMap(), ts);
        note.insert(QStringLiteral("title"), title);
        RowSet rows;
        rows.append(Tables::notes, note);
        return "{\"tables\":" + rows.toJson() + "}";
    }

    QString title(const QString &id) { return stored(Tables::notes, id).value(QStringLiteral("title")).toString(); }
};

TEST_F(ReplayedSessionTest, PlayingARecordedSessionAgainChangesNothing)
{
    const SyncCipher phone(kKey);
    const qint64 now = t.clock.nowMs();
    // Recorded off the wire: the phone renames a note, then deletes it.
    const QList<QByteArray> first = {phone.encrypt(R"({"t":"hello","id":"A1","time":1000})"),
                                     phone.encrypt(delta(QStringLiteral("n"), QStringLiteral("Draft"), now))};
    play(first);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(title(QStringLiteral("n")), QStringLiteral("Draft"));

    const QList<QByteArray> second = {phone.encrypt(R"({"t":"hello","id":"A1","time":2000})"),
                                      phone.encrypt(delta(QStringLiteral("n"), QStringLiteral("Final"), now + 10))};
    play(second);
    EXPECT_EQ(title(QStringLiteral("n")), QStringLiteral("Final"));
    const Rows before = t.query(QStringLiteral("SELECT * FROM notes"));

    // The first conversation again, as it was and after the computer
    // restarted: nothing opens.
    play(first);
    EXPECT_EQ(refused, 1);
    guard.flush();
    ReplayGuard restarted(t.path(QStringLiteral("sync.replay")), t.clock);
    restarted.load();
    const SyncCipher afterRestart(kKey, &restarted);
    for (const QByteArray &message : first + second)
        EXPECT_FALSE(afterRestart.decrypt(message));
    EXPECT_EQ(t.query(QStringLiteral("SELECT * FROM notes")), before);
    EXPECT_EQ(merged, 2);
}

TEST_F(ReplayedSessionTest, AGreetingFreshlySealedButOldOrOurOwnOpensNoSession)
{
    const SyncCipher phone(kKey);
    play({phone.encrypt(R"({"t":"hello","id":"A1","time":5000})")});
    // Someone who holds the key still cannot present an old greeting or
    // pass for this computer.
    play({phone.encrypt(R"({"t":"hello","id":"A1","time":1000})"),
          phone.encrypt(delta(QStringLiteral("x"), QStringLiteral("Old"), t.clock.nowMs()))});
    play({phone.encrypt(R"({"t":"hello","id":"desk","time":9000})"),
          phone.encrypt(delta(QStringLiteral("y"), QStringLiteral("Ours?"), t.clock.nowMs()))});
    EXPECT_EQ(merged, 0);
    EXPECT_TRUE(t.query(QStringLiteral("SELECT * FROM notes")).isEmpty());
}

} // namespace zelmo
