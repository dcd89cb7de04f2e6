/*
 * Two in-memory hash tables decide what is admitted, and an append-only file of fixed 29-byte
 * records lets those decisions survive a restart. Loading merges the file into the tables,
 * rewrites it from them and then keeps it open for appending. From then on an admission changes
 * its table at once and queues a record, and a flush writes the queued records together. Lookups
 * never touch the disk, so a file that cannot be used costs persistence but not the checks of the
 * running process.
 */
#include "sync/replay_guard.h"

#include "core/diag.h"
#include "core/format_error.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace zelmo {

namespace {

constexpr char kNonce = 'N';
constexpr char kHello = 'H';
constexpr int kIdBytes = 8;
constexpr int kPayloadBytes = 12;

const QString kTag = QStringLiteral("sync/replay_guard");

// Cut to 8 bytes so that it fills exactly the id field of a record.
QByteArray peerHash(const QString &peerId)
{
    return QCryptographicHash::hash(peerId.toUtf8(), QCryptographicHash::Sha256).left(kIdBytes);
}

// Both parts cut or padded with zeros to their size.
SeenNonce seenNonce(const char *id, qsizetype idSize, const char *nonce, qsizetype nonceSize)
{
    SeenNonce seen;
    // A part shorter than its field leaves the zeros set at construction, and a longer one is cut,
    // so neither copy can run past the 20 bytes.
    std::memcpy(seen.bytes.data(), id, size_t(std::min<qsizetype>(idSize, kIdBytes)));
    std::memcpy(seen.bytes.data() + kIdBytes, nonce, size_t(std::min<qsizetype>(nonceSize, kPayloadBytes)));
    return seen;
}

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

ReplayGuard::ReplayGuard(QString file, const Clock &clock, QObject *parent)
    : QObject(parent), m_path(std::move(file)), m_clock(clock), m_file(m_path)
{
}

ReplayGuard::~ReplayGuard()
{
    // A flush still queued on the event loop would not run once this object is gone, so the last
    // records are written here.
    flush();
}

void ReplayGuard::load()
{
    try {
        QFile in(m_path);
        if (in.exists()) {
            if (!in.open(QIODevice::ReadOnly))
                throw FormatError(QStringLiteral("The replay record does not open: %1").arg(in.errorString()));
            readRecords(in.readAll());
        }
        // QSaveFile replaces the old record only at commit, so a failed rewrite leaves the earlier
        // file whole. What was admitted before loading is already in the tables and is written
        // here too. The append handle is opened after the commit because the commit puts a new
        // file at the path.
        QSaveFile out(m_path);
        if (!out.open(QIODevice::WriteOnly) || out.write(compacted()) < 0 || !out.commit())
            throw FormatError(QStringLiteral("The replay record cannot be written: %1").arg(out.errorString()));
        m_file.setPermissions(kPrivate);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw FormatError(QStringLiteral("The replay record does not open: %1").arg(m_file.errorString()));
    } catch (const std::exception &error) {
        Diag::quiet(kTag, error);
    }
}

void ReplayGuard::readRecords(const QByteArray &data)
{
    const qint64 oldest = m_clock.nowMs() - kKeepMs;
    // A record is kind (1), id (8), payload (12) and little-endian time (8). With 60 bytes the
    // loop reads at 0 and 29 and leaves the last 2.
    for (qsizetype at = 0; at + kRecordBytes <= data.size(); at += kRecordBytes) {
        const char *record = data.constData() + at;
        const QByteArray id(record + 1, kIdBytes);
        const qint64 ms = qFromLittleEndian<qint64>(record + 1 + kIdBytes + kPayloadBytes);
        // An expired nonce matches neither branch and is dropped. The file may hold several
        // greetings of one peer, since each later one is appended, so the greatest time wins
        // whatever their order.
        if (record[0] == kNonce && ms >= oldest)
            m_nonces.insert(seenNonce(record + 1, kIdBytes, record + 1 + kIdBytes, kPayloadBytes), ms);
        else if (record[0] == kHello && ms > m_hellos.value(id, std::numeric_limits<qint64>::min()))
            m_hellos.insert(id, ms);
    }
}

QByteArray ReplayGuard::compacted() const
{
    QByteArray out;
    out.reserve((m_nonces.size() + m_hellos.size()) * kRecordBytes);
    auto append = [&out](char kind, const char *idAndPayload, qint64 ms) {
        out += kind;
        out.append(idAndPayload, kIdBytes + kPayloadBytes);
        char stamp[8];
        qToLittleEndian(ms, stamp);
        out.append(stamp, 8);
    };
    for (auto it = m_nonces.cbegin(); it != m_nonces.cend(); ++it)
        append(kNonce, it.key().bytes.data(), it.value());
    // A greeting has no payload; 12 zero bytes keep its record as wide as a nonce's, which the
    // reader's fixed step depends on.
    for (auto it = m_hellos.cbegin(); it != m_hellos.cend(); ++it)
        append(kHello, (it.key() + QByteArray(kPayloadBytes, '\0')).constData(), it.value());
    return out;
}

bool ReplayGuard::admitNonce(const QByteArray &keyId, const QByteArray &nonce)
{
    const SeenNonce seen = seenNonce(keyId.constData(), keyId.size(), nonce.constData(), nonce.size());
    const qint64 now = m_clock.nowMs();
    // One look-up: an entry the index made is a nonce not seen before.
    const qsizetype before = m_nonces.size();
    // Indexing inserts a missing key, so the size grows exactly when the nonce is new. A repeat
    // returns before its time is touched and keeps its first one.
    qint64 &when = m_nonces[seen];
    if (m_nonces.size() == before)
        return false;
    when = now;
    record(kNonce, seen.bytes.data(), now);
    return true;
}

ReplayGuard::Hello ReplayGuard::admitHello(const QString &ownId, const QString &peerId, qint64 helloMs)
{
    if (peerId == ownId)
        return Hello::OwnId;
    const QByteArray id = peerHash(peerId);
    const auto last = m_hellos.constFind(id);
    // With 10000 as the last time and a tolerance of 2000, a greeting of 8000 is refused and one
    // of 8001 accepted.
    if (last != m_hellos.constEnd() && helloMs <= *last - kHelloToleranceMs)
        return Hello::NotLater;
    // An accepted but older greeting leaves the stored time alone; otherwise a run of slightly
    // older ones could move the limit back step by step.
    if (last == m_hellos.constEnd() || helloMs > *last) {
        m_hellos.insert(id, helloMs);
        record(kHello, (id + QByteArray(kPayloadBytes, '\0')).constData(), helloMs);
    }
    return Hello::Accepted;
}

void ReplayGuard::record(char kind, const char *idAndPayload, qint64 ms)
{
    if (!m_file.isOpen())
        return;
    m_pending += kind;
    m_pending.append(idAndPayload, kIdBytes + kPayloadBytes);
    char stamp[8];
    qToLittleEndian(ms, stamp);
    m_pending.append(stamp, 8);
    // One zero-delay timer serves all records made before the event loop runs again.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &ReplayGuard::flush);
    }
}

void ReplayGuard::flush()
{
    // Cleared before any return, so that the next record can queue a flush again.
    m_flushQueued = false;
    if (m_pending.isEmpty() || !m_file.isOpen())
        return;
    if (m_file.write(m_pending) != m_pending.size() || !m_file.flush())
        Diag::quiet(kTag,
                    FormatError(QStringLiteral("The replay record cannot be written: %1").arg(m_file.errorString())));
    m_pending.clear();
}

} // namespace zelmo
