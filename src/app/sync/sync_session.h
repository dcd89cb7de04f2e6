#pragma once

#include "core/completion.h"
#include "sync/sync_cipher.h"
#include "sync/sync_engine.h"
#include "sync/sync_event.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QFile;

namespace zelmo {

class DataStore;
class ReplayGuard;
class SyncLog;
class WsChannel;

// What a session asks of the one who owns it: the change number up to which
// a peer's rows were taken in, and whether this device is still being set up.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual qint64 since(const QString &peerId) const = 0;
    virtual void setSince(const QString &peerId, qint64 number) = 0;
    virtual bool isFresh() const = 0;
};

// One conversation with one paired device over one channel, every frame
// sealed with the pair's key. Both sides run the same session: each greets,
// each pulls what changed on the other side since its last pull, each serves
// the other's pulls in pages of 250 rows, and either asks for the bytes of a
// vault file it knows only as a record. Frames are handled one after the
// other and leave in the order they were handed over; a page is merged in
// one transaction, and the peer's change number is stored only after the
// last page, so a pull cut short is repeated in full.
class SyncSession : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLargeFileBytes = 10485760;
    static constexpr int kChunkBytes = 131072;
    static constexpr int kMaxNameChars = 64;
    static constexpr int kPingWaitMs = 3000;

    struct Parts {
        SyncEngine &engine;
        DataStore &store;
        SessionHost &host;
        SyncLog &log;
        // Checks that a greeting is later than the peer's last one; optional.
        ReplayGuard *guard = nullptr;
    };

    // Takes the channel over. With expectedPeer, only a greeting from that
    // device id passes.
    SyncSession(WsChannel *channel, SyncCipher cipher, QString myId, QString myName, Parts parts,
                std::optional<QString> expectedPeer = std::nullopt, QObject *parent = nullptr);
    ~SyncSession() override;

    // Starts reading and greets the peer.
    void start();
    // Asks the peer for what changed since its stored number; once more
    // after the last page when asked again meanwhile.
    void pull();
    // Tells the peer to pull.
    void announceChanged();
    // Asks the peer once per session for a file's bytes.
    void requestFile(QString id);
    // Whether the peer answers a ping within three seconds.
    QCoro::Task<bool> isAlive();
    void close(QString reason = {});

    bool helloed() const { return m_helloed; }
    bool isClosed() const { return m_closed; }
    const QString &peerId() const { return m_peerId; }

    // The frame handler alone, for a peer's bytes straight from the fuzzer:
    // one opened frame, as if it had arrived.
    QCoro::Task<> takePlain(QByteArray plain);

    // A peer's name as it may be shown: control characters out, trimmed,
    // capped; "device" when nothing is left.
    static QString cleanName(const QString &name);
    // Whether an id may name a peer (it becomes part of setting keys).
    static bool isPeerId(const QString &id);

Q_SIGNALS:
    void happened(const zelmo::SyncEvent &event);

private:
    struct Incoming {
        std::unique_ptr<QFile> part;
        QString target;
        VaultFilePtr file;
        qint64 received = 0;
    };

    QCoro::Task<> receive();
    QCoro::Task<> onMessage(QJsonObject message);
    QCoro::Task<> onHello(QJsonObject message);
    QCoro::Task<> servePull(qint64 since);
    QCoro::Task<> onDelta(QJsonObject message);
    QCoro::Task<> serveFile(QString id);
    void onFileStart(const QString &id);
    void onChunk(const QByteArray &plain);
    void onFileEnd(const QString &id);
    void dropIncoming(const QString &id, const QString &why);
    void planFileDownloads();
    void sendJson(const QByteArray &json);
    void sendFrame(const QByteArray &frame);
    void report(SyncEvent event);
    void log(const QString &line);

    WsChannel *m_channel;
    SyncCipher m_cipher;
    QString m_myId;
    QString m_myName;
    Parts m_parts;
    std::optional<QString> m_expectedPeer;
    QString m_peerId;
    QString m_peerName;
    qint64 m_clockOffset = 0;
    bool m_peerFresh = false;
    bool m_started = false;
    bool m_helloed = false;
    bool m_closed = false;
    bool m_pulling = false;
    bool m_pullAgain = false;
    qsizetype m_received = 0;
    ApplyResult m_merged;
    QSet<QString> m_requested;
    QSet<QString> m_missing;
    QSet<QString> m_inFlight;
    std::map<QString, Incoming> m_incoming;
    QHash<qint64, Completion<bool>> m_pings;
    qint64 m_pingCounter = 0;
};

} // namespace zelmo
