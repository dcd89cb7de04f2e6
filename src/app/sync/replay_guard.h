#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QString>

#include <array>

namespace zelmo {

// A key id and a nonce side by side: what a sealed message is known by.
struct SeenNonce {
    std::array<char, 20> bytes{};
    bool operator==(const SeenNonce &other) const { return bytes == other.bytes; }
};

inline size_t qHash(const SeenNonce &seen, size_t seed = 0) noexcept
{
    return qHashBits(seen.bytes.data(), seen.bytes.size(), seed);
}

// What keeps a recorded conversation from being played to this device again
// or its own messages from being sent back to it: the nonces seen under each
// pairing key, and the time of the last greeting accepted from each peer,
// kept across restarts in a file of the data folder (0600). Nonces are kept
// for a day and a half, greetings for good. Keys and ids are stored only as
// hashes.
class ReplayGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kKeepMs = 36 * 3600 * 1000LL;
    // A greeting may be this much older than the last one accepted from its
    // peer: the two clocks are compared across a network.
    static constexpr qint64 kHelloToleranceMs = 2000;

    enum class Hello { Accepted, OwnId, NotLater };

    explicit ReplayGuard(QString file, const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~ReplayGuard() override;

    // Reads what earlier runs recorded (a damaged tail is ignored), drops what
    // has expired and writes the rest back compacted. Until it has run the
    // guard works in memory only.
    void load();

    // Records the nonce under the key; false when it was seen before.
    bool admitNonce(const QByteArray &keyId, const QByteArray &nonce);
    // Whether a greeting may open a session: never from this device's own id,
    // never older than the last accepted one from that peer. An accepted
    // greeting's time is recorded.
    Hello admitHello(const QString &ownId, const QString &peerId, qint64 helloMs);

    // Appends what was recorded since the last flush; runs by itself once per
    // turn of the event loop and at destruction.
    void flush();

private:
    static constexpr int kRecordBytes = 29;

    void record(char kind, const char *idAndPayload, qint64 ms);
    void readRecords(const QByteArray &data);
    QByteArray compacted() const;

    QString m_path;
    const Clock &m_clock;
    QFile m_file;
    // To when it was seen.
    QHash<SeenNonce, qint64> m_nonces;
    // Peer id's hash, to its last accepted greeting's time.
    QHash<QByteArray, qint64> m_hellos;
    QByteArray m_pending;
    bool m_flushQueued = false;
};

} // namespace zelmo
