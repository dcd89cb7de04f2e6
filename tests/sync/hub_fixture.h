/*
 * Puts both ends of a sync into one process: phones connect to a SyncServer, which passes each
 * socket to the hub through the syncSocket signal. The hub asks for its keys through a callback
 * and reports through happened, which fills events for the tests to count. A test calls phone() to
 * make and pair a phone, then sync() to run an exchange. The guard is loaded before the server
 * starts, so no message meets a guard that has not read its record.
 */
#pragma once

#include "core/wait_until.h"
#include "data/note.h"
#include "data/tables.h"
#include "support/phone_sim.h"
#include "sync/replay_guard.h"
#include "sync/sync_fixture.h"
#include "sync/sync_hub.h"
#include "sync/sync_log.h"
#include "sync/sync_server.h"

#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace zelmo {

// Change numbers kept in memory, as the sync service keeps them in settings.
struct MemoryHost : SessionHost {
    QHash<QString, qint64> numbers;
    bool fresh = false;
    // A peer not seen before gets 0, the default of QHash::value().
    qint64 since(const QString &peerId) const override { return numbers.value(peerId); }
    void setSince(const QString &peerId, qint64 number) override { numbers.insert(peerId, number); }
    bool isFresh() const override { return fresh; }
};

// The computer's side as it runs: a real store, the server on 127.0.0.1
// with discovery, the hub over it, and phones paired with keys of their own.
struct HubTest : SyncTest {
    MemoryHost host;
    SyncLog syncLog{t.clock};
    ReplayGuard guard{t.path(QStringLiteral("sync.replay")), t.clock};
    const QString hubId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<SyncServer> server;
    // Members are built from top to bottom, so host, syncLog and guard have to stand above the hub
    // that is given them.
    SyncHub hub{hubId, QStringLiteral("desk"), {engine, *t.store, host, syncLog, &guard}};
    QList<PeerKey> paired;
    std::optional<PeerKey> pending;
    QList<SyncEvent> events;
    std::vector<std::unique_ptr<PhoneSim>> phones;

    ~HubTest() override
    {
        // Runs before the members are destroyed, so the log can still be read.
        if (testing::Test::HasFailure())
            for (const QString &line : syncLog.lines())
                std::fprintf(stderr, "sync.log: %s\n", qPrintable(line));
    }

    HubTest()
    {
        guard.load();
        hub.setKeys([this] {
            // Reads paired and pending anew at each call, so a phone added later needs no second
            // setKeys().
            QList<PeerKey> keys = paired;
            if (pending)
                keys << *pending;
            return keys;
        });
        QObject::connect(&hub, &SyncHub::happened,
                         [this](const SyncEvent &event, const QString &) { events << event; });
        startServer(0, 0);
    }

    void startServer(quint16 httpPort, quint16 discoveryPort)
    {
        // The assignment destroys an earlier server before start() runs, which matters when a test
        // asks for the same ports again. The hub stays, but the new server needs its own
        // connection.
        server = std::make_unique<SyncServer>(hubId,
                                              SyncServer::Options{QHostAddress::LocalHost, httpPort, discoveryPort});
        QObject::connect(server.get(), &SyncServer::syncSocket, &hub, &SyncHub::accept);
        EXPECT_TRUE(server->start());
    }

    // A phone paired with the computer under a key of its own.
    PhoneSim &phone(PhoneSim::Options options = {})
    {
        if (options.id.isEmpty())
            options.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The first phone gets 32 times 'a', the second 32 times 'b', so keys differ between
        // phones.
        if (options.key.isEmpty())
            options.key = QByteArray(32, char('a' + phones.size()));
        paired << PeerKey{options.id, QString::fromLatin1(options.key.toBase64())};
        // Held by pointer, so the returned reference outlives growth of the vector.
        phones.push_back(std::make_unique<PhoneSim>(options));
        return *phones.back();
    }

    // Connects, greets and waits until the first exchange both ways ended.
    bool sync(PhoneSim &phone)
    {
        // Counted before connecting, so an earlier exchange cannot satisfy the wait: after one
        // sync, a second needs both counts to pass 1.
        const int syncs = phone.syncs;
        const qsizetype synced = countOf(SyncEvent::Kind::Synced);
        return phone.connectTo(server->port()) &&
               waitUntil([&] { return phone.syncs > syncs && countOf(SyncEvent::Kind::Synced) > synced; });
    }

    qsizetype countOf(SyncEvent::Kind kind) const
    {
        return std::count_if(events.begin(), events.end(), [kind](const SyncEvent &e) { return e.kind == kind; });
    }

    static QJsonObject json(const Row &row)
    {
        QJsonObject out;
        // An invalid QVariant becomes JSON null, so the column is still present.
        for (const auto &[column, value] : row)
            out.insert(column, QJsonValue::fromVariant(value));
        return out;
    }

    static QJsonObject note(const QString &id, const QString &title)
    {
        Note note(id);
        note.title = title;
        return json(note.toMap());
    }

    void putNotes(int count)
    {
        // Titles run from "note 0" to "note count-1", each under a random id.
        for (int i = 0; i < count; ++i) {
            Note note(QUuid::createUuid().toString(QUuid::WithoutBraces));
            note.title = QStringLiteral("note %1").arg(i);
            runTask(t.store->saveNote(note));
        }
    }
};

} // namespace zelmo
