/*
 * Runs one encrypted sync conversation with a peer over a web-socket channel: greeting, row
 * exchange, file transfer and pings. receive() takes one sealed message at a time, decrypts it and
 * waits until takePlain() and its handlers are done before it takes the next, so handlers see
 * messages in order. An exception from a handler ends the session through close(). Apart from
 * another greeting or file bytes, nothing is handled until onHello() has set m_helloed. Coroutines
 * hold a QPointer to the session and test it after a wait, because the session may be deleted
 * meanwhile.
 */
#include "sync/sync_session.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "sync/replay_guard.h"
#include "sync/sync_log.h"
#include "sync/ws_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <initializer_list>

namespace zelmo {

namespace {

// The first byte of a decrypted frame tells JSON from file bytes. It lies inside the encryption,
// so both kinds look alike on the channel.
constexpr char kMessage = 0;
constexpr char kChunk = 1;

using Member = std::pair<const char *, QJsonValue>;

// Members in the order given: phones read them as they stand, and
// QJsonObject would sort them.
QByteArray ordered(std::initializer_list<Member> members, const QByteArray &rawLast = {}, const char *rawName = nullptr)
{
    QByteArray out = "{";
    for (const Member &member : members) {
        if (out.size() > 1)
            out += ',';
        // QJsonDocument writes only arrays and objects at its top level, so a single value is
        // wrapped in an array and the brackets are cut off again: 5 becomes [5] and then 5. Texts
        // get their quotes and escapes this way.
        const QByteArray array = QJsonDocument(QJsonArray{member.second}).toJson(QJsonDocument::Compact);
        out += '"' + QByteArray(member.first) + "\":" + array.mid(1, array.size() - 2);
    }
    // The raw member is already JSON and goes in as it stands. Its leading comma relies on at
    // least one member before it.
    if (rawName)
        out += ",\"" + QByteArray(rawName) + "\":" + rawLast;
    return out + '}';
}

// A missing member fails here like one of the wrong type; the exception ends the session.
QString textOf(const QJsonObject &message, const char *name)
{
    const QJsonValue value = message.value(QLatin1String(name));
    if (!value.isString())
        throw FormatError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(name)));
    return value.toString();
}

qint64 integerOf(const QJsonObject &message, const char *name)
{
    const QJsonValue value = message.value(QLatin1String(name));
    // The bound is 2 to the power of 53, beyond which a double no longer holds each whole number.
    // 3 and 3.0 pass; 3.5 and the text "3" throw.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::floor(number) != number || std::abs(number) > 9007199254740992.0)
        throw FormatError(QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(name)));
    return value.toInteger();
}

// Resumes the caller on a later turn of the event loop, so a long loop lets sockets and timers
// work in between.
QCoro::Task<> nextTurn()
{
    Completion<bool> turn;
    QTimer::singleShot(0, QCoreApplication::instance(), [turn]() mutable { turn.complete(true); });
    co_await turn;
}

} // namespace

SyncSession::SyncSession(WsChannel *channel, SyncCipher cipher, QString myId, QString myName, Parts parts,
                         std::optional<QString> expectedPeer, QObject *parent)
    : QObject(parent),
      m_channel(channel),
      m_cipher(std::move(cipher)),
      m_myId(std::move(myId)),
      m_myName(std::move(myName)),
      m_parts(parts),
      m_expectedPeer(std::move(expectedPeer))
{
    // The session owns the channel from here on, and the channel is deleted with it.
    m_channel->setParent(this);
}

SyncSession::~SyncSession()
{
    // close() empties this map, so there is work here only when the session is deleted without
    // having been closed. No event is reported in that case.
    for (auto &[id, incoming] : m_incoming) {
        incoming.part->close();
        incoming.part->remove();
    }
}

bool SyncSession::isPeerId(const QString &id)
{
    // Plain UUID text only: braces or other shapes would make other keys.
    return id.size() == 36 && !QUuid::fromString(id).isNull() && !id.startsWith(QLatin1Char('{'));
}

QString SyncSession::cleanName(const QString &name)
{
    QString out;
    // Line breaks and tabs part words; other control characters go.
    for (const QChar c : name.simplified()) {
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Other_Format && category != QChar::Other_NotAssigned)
            out += c;
    }
    // Dropped characters can leave two spaces side by side, hence the second simplified(): "A",
    // space, zero-width space, space, "B" ends as "A B". The cut comes after it, so the limit
    // applies to the cleaned name.
    out = out.simplified().left(kMaxNameChars);
    // A cut may leave half of a surrogate pair.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("device") : out;
}

void SyncSession::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    detach(receive());
    // "now" is what the peer measures the clock offset from, and "fresh" tells it whether this
    // device still needs the shared identity.
    sendJson(ordered({{"t", QStringLiteral("hello")},
                      {"dev", m_myId},
                      {"name", m_myName},
                      {"now", m_parts.store.clock().nowMs()},
                      {"fresh", m_parts.host.isFresh()}}));
}

QCoro::Task<> SyncSession::receive()
{
    QPointer<SyncSession> self(this);
    QPointer<WsChannel> channel(m_channel);
    QString reason;
    try {
        while (true) {
            std::optional<QByteArray> sealed = co_await channel->next();
            // The session is tested first, since m_closed may not be read once it is gone. No
            // message means that the channel has ended, which closes the session without a reason.
            if (!self || !channel || !sealed || m_closed)
                break;
            // One message that does not decrypt ends the session; it is not skipped.
            const std::optional<QByteArray> plain = m_cipher.decrypt(*sealed);
            if (!plain) {
                reason = QStringLiteral("Message could not be verified");
                break;
            }
            co_await takePlain(*plain);
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    if (self)
        close(reason);
}

// The bytes are taken by value because a coroutine may outlive its caller's buffer.
QCoro::Task<> SyncSession::takePlain(QByteArray plain)
{
    if (plain.isEmpty() || m_closed)
        co_return;
    if (plain.at(0) == kChunk) {
        // Chunks pass without a greeting check: onChunk() ignores bytes for an id with no open
        // part file, and such files are opened only after the greeting.
        onChunk(plain);
        co_return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(plain.mid(1), &error);
    if (!document.isObject())
        throw FormatError(QStringLiteral("A message is not a JSON object"));
    co_await onMessage(document.object());
}

QCoro::Task<> SyncSession::onMessage(QJsonObject message)
{
    const QString kind = message.value(QLatin1String("t")).toString();
    if (kind == QLatin1String("hello")) {
        co_await onHello(std::move(message));
        co_return;
    }
    // The kind is the peer's own text, so only 20 characters of it reach the log. After the
    // greeting, a kind not listed below is ignored.
    if (!m_helloed)
        throw FormatError(QStringLiteral("\"%1\" came before the greeting").arg(kind.left(20)));
    if (kind == QLatin1String("changed")) {
        log(QStringLiteral("peer says: changed"));
        pull();
    } else if (kind == QLatin1String("pull")) {
        co_await servePull(integerOf(message, "since"));
    } else if (kind == QLatin1String("ping")) {
        sendJson(ordered({{"t", QStringLiteral("pong")}, {"id", integerOf(message, "id")}}));
    } else if (kind == QLatin1String("pong")) {
        Completion<bool> waiter = m_pings.take(integerOf(message, "id"));
        waiter.complete(true);
    } else if (kind == QLatin1String("delta")) {
        co_await onDelta(std::move(message));
    } else if (kind == QLatin1String("file_get")) {
        co_await serveFile(textOf(message, "id"));
    } else if (kind == QLatin1String("file_missing")) {
        const QString id = textOf(message, "id");
        // Only what was asked for: a peer cannot keep other files away.
        if (m_requested.contains(id)) {
            m_missing.insert(id);
            m_inFlight.remove(id);
        }
    } else if (kind == QLatin1String("file_start")) {
        onFileStart(textOf(message, "id"));
    } else if (kind == QLatin1String("file_end")) {
        onFileEnd(textOf(message, "id"));
    }
}

QCoro::Task<> SyncSession::onHello(QJsonObject message)
{
    // One greeting per session: a second one would change whose rows these are.
    if (m_helloed)
        co_return;
    const QString id = textOf(message, "dev");
    if (!isPeerId(id) || id == m_myId)
        throw FormatError(QStringLiteral("The greeting names no device"));
    if (m_expectedPeer && *m_expectedPeer != id)
        throw FormatError(QStringLiteral("The greeting came from another device"));
    const qint64 now = integerOf(message, "now");
    // The guard is asked after the identity checks, so a greeting that fails those is not put
    // before it.
    if (m_parts.guard && m_parts.guard->admitHello(m_myId, id, now) != ReplayGuard::Hello::Accepted)
        throw FormatError(QStringLiteral("The greeting is older than the last one"));
    m_peerId = id;
    const QJsonValue name = message.value(QLatin1String("name"));
    m_peerName = cleanName(name.isString() ? name.toString() : QString());
    // Positive when the peer's clock is ahead: it says 5000 while ours reads 3000, so the offset
    // is 2000. onDelta() passes it on with the peer's rows.
    m_clockOffset = now - m_parts.store.clock().nowMs();
    m_peerFresh = message.value(QLatin1String("fresh")).toBool(false);
    // Skipped when both sides are fresh. The wait also holds up the peer's next message, so its
    // first pull is served after the seeding.
    if (m_peerFresh && !m_parts.host.isFresh()) {
        log(QStringLiteral("%1 is brand new: sharing PIN and settings with it").arg(m_peerName));
        QPointer<SyncSession> self(this);
        co_await m_parts.engine.seedIdentity();
        if (!self)
            co_return;
    }
    // Set before the pull, which does nothing until the session is greeted.
    m_helloed = true;
    log(QStringLiteral("hello from %1 (clock offset %2ms)").arg(m_peerName).arg(m_clockOffset));
    report({SyncEvent::Kind::PeerReady, m_peerId, m_peerName});
    pull();
}

// Only one pull runs at a time. Requests made during it are folded into a single further pull,
// which onDelta() starts after the last page.
void SyncSession::pull()
{
    if (!m_helloed || m_closed)
        return;
    if (m_pulling) {
        m_pullAgain = true;
        return;
    }
    m_pulling = true;
    m_received = 0;
    m_merged = {};
    // The mark is the one stored after the last complete pull from this peer, so an interrupted
    // pull asks for the same rows again.
    sendJson(ordered({{"t", QStringLiteral("pull")}, {"since", m_parts.host.since(m_peerId)}}));
}

void SyncSession::announceChanged()
{
    if (m_helloed && !m_closed)
        sendJson(ordered({{"t", QStringLiteral("changed")}}));
}

QCoro::Task<> SyncSession::servePull(qint64 since)
{
    QPointer<SyncSession> self(this);
    // Read before the rows are gathered, so a change stored during the wait stays above the mark
    // sent as "upto" and is left for the next pull.
    const qint64 top = m_parts.store.seq();
    // A mark outside our own counter's range cannot be continued from, so everything is sent: with
    // top 80, a since of 120 becomes 0 while 50 stays.
    if (since > top || since < 0)
        since = 0;
    const RowSet rows = co_await m_parts.engine.rowsSince(since, m_peerId);
    if (!self || m_closed)
        co_return;
    log(QStringLiteral("peer pulled since %1: sending %2 changes").arg(since).arg(rows.rowCount()));
    const QList<RowSet> pages = rows.pages(SyncEngine::kPageRows);
    // Even an empty answer needs a page marked last, or the peer's pull would stay open.
    if (pages.isEmpty()) {
        sendJson(ordered({{"t", QStringLiteral("delta")}, {"upto", top}, {"last", true}}, "{}", "tables"));
        co_return;
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        sendJson(ordered({{"t", QStringLiteral("delta")}, {"upto", top}, {"last", last}}, pages[i].toJson(), "tables"));
    }
}

QCoro::Task<> SyncSession::onDelta(QJsonObject message)
{
    // Rows come only as the answer to a pull of ours.
    if (!m_pulling)
        co_return;
    const bool last = message.value(QLatin1String("last")).toBool(false);
    // Only the last page's mark is used, so an earlier page may come without one.
    const qint64 upto = last ? integerOf(message, "upto") : 0;
    const QJsonValue tables = message.value(QLatin1String("tables"));
    if (!tables.isObject())
        throw FormatError(QStringLiteral("\"tables\" is not an object"));
    RowSet rows = RowSet::fromJson(tables.toObject());
    QPointer<SyncSession> self(this);
    const ApplyResult result = co_await m_parts.engine.applyRows(std::move(rows), m_clockOffset, m_peerId);
    if (!self)
        co_return;
    m_merged.add(result);
    m_received += result.count;
    log(QStringLiteral("received %1 changes (%2)%3")
            .arg(result.count)
            .arg(result.tables.join(QStringLiteral(", ")), last ? QStringLiteral(" [last page]") : QString()));
    // Leaving here when the session closed during applyRows() keeps the old mark, even after the
    // last page.
    if (!last || m_closed)
        co_return;
    // The mark moves only once each page has been applied. A failure earlier leaves it alone, and
    // the next pull repeats the rows instead of missing some. A negative mark is stored as 0.
    m_parts.host.setSince(m_peerId, std::max<qint64>(upto, 0));
    m_pulling = false;
    // The merged result of all pages is published in one go, so pages of 500 and 20 changes lead
    // to one call, and a pull without changes to none.
    if (m_received > 0) {
        ApplyResult merged = std::exchange(m_merged, {});
        co_await m_parts.engine.publish(std::move(merged));
        if (!self)
            co_return;
    }
    report({SyncEvent::Kind::Synced, m_peerId, m_peerName, m_received});
    planFileDownloads();
    if (std::exchange(m_pullAgain, false))
        pull();
}

// Runs after each complete pull. Files up to kLargeFileBytes are requested at once; larger ones
// are only reported and wait for a requestFile() call. A large file nobody has requested is
// reported again after the next pull.
void SyncSession::planFileDownloads()
{
    QList<VaultFilePtr> large;
    for (const VaultFilePtr &file : m_parts.store.files()) {
        if (m_parts.store.hasLocalFile(*file) || m_missing.contains(file->id))
            continue;
        if (file->size > kLargeFileBytes && !m_requested.contains(file->id))
            large << file;
        else
            requestFile(file->id);
    }
    if (!large.isEmpty())
        report({SyncEvent::Kind::FilesNeedApproval, m_peerId, m_peerName, large.size(), large});
}

void SyncSession::requestFile(QString id)
{
    if (!m_helloed || m_closed || m_requested.contains(id) || m_missing.contains(id))
        return;
    // The two sets differ in lifetime: m_inFlight loses the id when the transfer ends or is
    // dropped, m_requested keeps it. A dropped file is therefore not asked for again in this
    // session.
    m_requested.insert(id);
    m_inFlight.insert(id);
    sendJson(ordered({{"t", QStringLiteral("file_get")}, {"id", id}}));
}

QCoro::Task<> SyncSession::serveFile(QString id)
{
    VaultFilePtr record;
    // The path comes from our own record, found by id; the peer cannot name one.
    for (const VaultFilePtr &file : m_parts.store.files())
        if (file->id == id)
            record = file;
    auto file = std::make_unique<QFile>(record ? record->path : QString());
    if (!record || !m_parts.store.hasLocalFile(*record) || !file->open(QIODevice::ReadOnly)) {
        sendJson(ordered({{"t", QStringLiteral("file_missing")}, {"id", id}}));
        co_return;
    }
    QPointer<SyncSession> self(this);
    const QByteArray idBytes = id.toUtf8();
    sendJson(ordered({{"t", QStringLiteral("file_start")}, {"id", id}, {"size", file->size()}}));
    while (!file->atEnd()) {
        const QByteArray piece = file->read(kChunkBytes);
        // Nothing read before the end means a read error. "file_end" still follows, and a receiver
        // that counts as onFileEnd() does will drop the short file.
        if (piece.isEmpty())
            break;
        // The layout is kind, id length in one byte, id, data. With a 36-byte id the data begins
        // at index 38. The single length byte limits an id to 255 bytes.
        sendFrame(QByteArray(1, kChunk) + char(idBytes.size()) + idBytes + piece);
        co_await nextTurn();
        if (!self || m_closed)
            co_return;
    }
    sendJson(ordered({{"t", QStringLiteral("file_end")}, {"id", id}}));
}

void SyncSession::onFileStart(const QString &id)
{
    // Bytes only for a file asked for and still missing here.
    if (!m_inFlight.contains(id) || m_incoming.count(id))
        return;
    VaultFilePtr record;
    for (const VaultFilePtr &file : m_parts.store.files())
        if (file->id == id && !m_parts.store.hasLocalFile(*file))
            record = file;
    if (!record)
        return;
    QDir().mkpath(QFileInfo(record->path).absolutePath());
    // The bytes gather beside the target under another name, so an unfinished transfer does not
    // pass for the file. Truncating clears what an earlier attempt left.
    auto part = std::make_unique<QFile>(record->path + QStringLiteral(".part"));
    if (!part->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Could not write %1: %2").arg(part->fileName(), part->errorString()));
    // The size comes from our record; the one the peer sends with "file_start" is not read.
    m_incoming[id] = Incoming{std::move(part), record->path, record};
}

void SyncSession::onChunk(const QByteArray &plain)
{
    // The cast keeps lengths above 127 from turning negative. A frame of the kind byte alone gives
    // -1 and is refused.
    const int length = plain.size() > 1 ? quint8(plain.at(1)) : -1;
    if (length < 0 || plain.size() < 2 + length)
        throw FormatError(QStringLiteral("A file chunk is shorter than its id"));
    const QString id = QString::fromUtf8(plain.constData() + 2, length);
    const auto found = m_incoming.find(id);
    if (found == m_incoming.end())
        return;
    Incoming &incoming = found->second;
    const qint64 bytes = plain.size() - 2 - length;
    // Tested before writing, so the part file does not grow past the recorded size. With a size of
    // 100 and 90 received, a chunk of 11 bytes drops the file.
    if (incoming.received + bytes > incoming.file->size) {
        dropIncoming(id, QStringLiteral("more bytes than its record holds"));
        return;
    }
    if (incoming.part->write(plain.constData() + 2 + length, bytes) != bytes) {
        dropIncoming(id, incoming.part->errorString());
        return;
    }
    incoming.received += bytes;
}

void SyncSession::onFileEnd(const QString &id)
{
    m_inFlight.remove(id);
    const auto found = m_incoming.find(id);
    if (found == m_incoming.end())
        return;
    if (found->second.received != found->second.file->size) {
        dropIncoming(id, QStringLiteral("fewer bytes than its record holds"));
        return;
    }
    // Taken out of the map first, so that close() no longer counts this file among the unfinished
    // ones.
    Incoming incoming = std::move(found->second);
    m_incoming.erase(found);
    // Buffered bytes may fail only when flushed, for instance on a full disk, so the result
    // decides whether the file may take its place.
    const bool flushed = incoming.part->flush();
    incoming.part->close();
    // QFile's rename() does not replace an existing file.
    QFile::remove(incoming.target);
    if (!flushed || !incoming.part->rename(incoming.target)) {
        incoming.part->remove();
        throw AppError(QStringLiteral("Could not write %1").arg(incoming.target));
    }
    log(QStringLiteral("file %1 received").arg(incoming.file->name));
    report({SyncEvent::Kind::FileReceived, m_peerId, m_peerName, 1, {incoming.file}});
}

// Gives up one file and keeps the session going. Chunks still on their way find no entry and are
// ignored, and a new "file_start" is refused because the id is no longer in flight.
void SyncSession::dropIncoming(const QString &id, const QString &why)
{
    const auto found = m_incoming.find(id);
    if (found == m_incoming.end())
        return;
    log(QStringLiteral("file %1 dropped: %2").arg(found->second.file->name, why));
    found->second.part->close();
    found->second.part->remove();
    m_incoming.erase(found);
    m_inFlight.remove(id);
}

QCoro::Task<bool> SyncSession::isAlive()
{
    if (!m_helloed || m_closed)
        co_return false;
    QPointer<SyncSession> self(this);
    const qint64 id = ++m_pingCounter;
    Completion<bool> waiter;
    // Stored before the ping is sent, so the pong finds it. The pong, the timeout or close()
    // completes the waiter, the last two with false.
    m_pings.insert(id, waiter);
    QTimer::singleShot(kPingWaitMs, this, [waiter]() mutable { waiter.complete(false); });
    sendJson(ordered({{"t", QStringLiteral("ping")}, {"id", id}}));
    const bool answered = co_await waiter;
    if (self)
        m_pings.remove(id);
    co_return answered;
}

void SyncSession::close(QString reason)
{
    if (m_closed)
        return;
    // Set before anything else, so that a further call, such as the one receive() makes when the
    // channel ends, returns at once and nothing more is sent.
    m_closed = true;
    log(QStringLiteral("session with %1 closed%2")
            .arg(m_peerName.isEmpty() ? QStringLiteral("?") : m_peerName,
                 reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    for (auto &[id, incoming] : m_incoming) {
        incoming.part->close();
        if (incoming.part->exists() && !incoming.part->remove())
            Diag::quiet(LogTags::syncPartFile, AppError(incoming.part->errorString()));
    }
    m_incoming.clear();
    m_inFlight.clear();
    // Open isAlive() calls get their answer now and need not wait for their timeout.
    for (Completion<bool> &waiter : m_pings)
        waiter.complete(false);
    m_pings.clear();
    m_channel->close();
    // Comes last, when the part files and the channel are done with. The peer id is empty if the
    // session ended before a greeting was accepted.
    report({SyncEvent::Kind::SessionClosed, m_peerId, m_peerName, 0, {}, reason});
}

void SyncSession::sendJson(const QByteArray &json)
{
    sendFrame(QByteArray(1, kMessage) + json);
}

void SyncSession::sendFrame(const QByteArray &frame)
{
    // JSON and file bytes both leave through here, so they are encrypted in the order they are
    // sent.
    if (!m_closed)
        m_channel->send(m_cipher.encrypt(frame));
}

void SyncSession::report(SyncEvent event)
{
    Q_EMIT happened(event);
}

void SyncSession::log(const QString &line)
{
    m_parts.log.add(line);
}

} // namespace zelmo
