/*
 * Plays the phone's side of the sync over a WebSocket. Outgoing JSON passes through sendJson,
 * sendPlain and sendSealed; incoming frames reach onBinary, which opens them, gathers file bytes
 * itself and hands JSON to onMessage to act on by its "t" member. Edits, loads and merges stamp
 * rows with a rising change number, and servePull picks the rows to send by it. The hub's hello
 * has to come before its deltas, because it sets the id and clock offset that merging uses.
 */
#include "support/phone_sim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace zelmo {

// Tests the condition before running any events and once more after the time is up, so a change
// made by the last round of events still counts.
bool PhoneSim::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

namespace {

// A sealed frame is nonce, ciphertext, tag, so it is 28 bytes longer than its plain text: 5 bytes
// become 33.
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr int kPage = 250;
// Counts file bytes alone; the kind byte, id length and id come on top in each message.
constexpr int kChunk = 131072;

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Tables whose rows are not identified by "id". The column order matters, since keyOf joins the
// values in it.
const QHash<QString, QStringList> &keyColumns()
{
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("habit_logs"), {QStringLiteral("habit_id"), QStringLiteral("day")}},
        {QStringLiteral("budgets"), {QStringLiteral("category")}},
        {QStringLiteral("kv"), {QStringLiteral("key")}},
    };
    return keys;
}

} // namespace

PhoneSim::PhoneSim(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    // A child, so that the phone can run on a thread of its own.
    m_socket.setParent(this);
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, &PhoneSim::onBinary);
    // Lets connectTo stop waiting as soon as the connection ends, instead of using up its time.
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { closed = true; });
}

QByteArray PhoneSim::seal(const QByteArray &key, const QByteArray &plain)
{
    QByteArray out(kNonce + plain.size() + kTag, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    // GCM must not see the same nonce twice under one key, so each call draws a new one; sealing
    // equal text twice gives different bytes.
    RAND_bytes(bytes, kNonce);
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // The cipher is chosen first, without key or nonce, so that the nonce length can be set before
    // both are loaded.
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr);
    EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), bytes);
    EVP_EncryptUpdate(ctx.get(), bytes + kNonce, &length, reinterpret_cast<const unsigned char *>(plain.constData()),
                      int(plain.size()));
    // GCM adds no bytes here, but this step completes the tag, which can be read only afterwards.
    EVP_EncryptFinal_ex(ctx.get(), bytes + kNonce + length, &length);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, bytes + kNonce + plain.size());
    return out;
}

std::optional<QByteArray> PhoneSim::open(const QByteArray &key, const QByteArray &sealed)
{
    // Exactly 28 bytes is still a valid frame with empty plain text; anything shorter cannot hold
    // both nonce and tag.
    if (sealed.size() < kNonce + kTag)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int size = int(sealed.size()) - kNonce - kTag;
    QByteArray plain(size, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr);
    EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), bytes);
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &length, bytes + kNonce, size);
    QByteArray tag(reinterpret_cast<const char *>(bytes + kNonce + size), kTag);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data());
    // The tag is checked here. Until this succeeds the decrypted bytes are unverified, so a wrong
    // key or a changed byte gives none.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

std::optional<quint16> PhoneSim::discover(quint16 discoveryPort, const QString &idOrToken, int waitMs)
{
    QUdpSocket socket;
    // Port 0 lets the system pick a free port, and the answer comes back to it.
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return std::nullopt;
    socket.writeDatagram(QByteArrayLiteral("ZELMO?") + idOrToken.toUtf8(), QHostAddress::LocalHost, discoveryPort);
    std::optional<quint16> port;
    waitFor(
        [&] {
            while (socket.hasPendingDatagrams()) {
                const QByteArray data = socket.receiveDatagram().data();
                if (data.startsWith("ZELMO!")) {
                    bool ok = false;
                    // The port follows the six-character prefix: "ZELMO!8080" gives 8080. An
                    // answer without a readable number falls back to 47320.
                    const uint number = data.mid(6).toUInt(&ok);
                    port = ok ? quint16(number) : quint16(47320);
                }
            }
            return port.has_value();
        },
        waitMs);
    return port;
}

bool PhoneSim::connectTo(quint16 port, const QString &path, bool greet, int waitMs)
{
    // Cleared first, or a disconnect from an earlier connection would end the wait below at once.
    closed = false;
    m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    // The wait also succeeds when the socket closes, hence the second look at the connection
    // itself.
    if (!waitFor([this] { return isConnected() || closed; }, waitMs) || !isConnected())
        return false;
    if (greet && path == QLatin1String("/sync"))
        sendHello();
    return true;
}

void PhoneSim::disconnectNow()
{
    m_socket.close();
    waitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 2000);
}

qint64 PhoneSim::now() const
{
    return QDateTime::currentMSecsSinceEpoch() + m_options.clockSkewMs;
}

// Joins the key values as text, so habit_logs with habit_id "h1" and day "2024-05-01" gives
// "h1|2024-05-01". Tables not listed in keyColumns use "id"; a missing column counts as empty
// text.
QString PhoneSim::keyOf(const QString &table, const QJsonObject &row)
{
    const QStringList columns = keyColumns().value(table, {QStringLiteral("id")});
    QStringList parts;
    for (const QString &column : columns)
        parts << row.value(column).toVariant().toString();
    return parts.join(QLatin1Char('|'));
}

// Replaces the whole stored row, not single columns. A deletion stays as a row with del 1, so that
// the hub can learn of it, and rowCount still counts it. The empty source makes servePull offer
// the row even if it first came from the hub.
void PhoneSim::edit(const QString &table, QJsonObject row, bool deleted)
{
    row.insert(QStringLiteral("ts"), now());
    row.insert(QStringLiteral("del"), deleted ? 1 : 0);
    m_rows[table][keyOf(table, row)] = {row, ++m_seq, {}};
}

// Replaces rows without comparing times, so an older row can overwrite a newer one. Each gets a
// new change number and no source, and is therefore served to the hub.
void PhoneSim::load(const QJsonObject &tables)
{
    for (auto table = tables.begin(); table != tables.end(); ++table)
        for (const QJsonValue &value : table.value().toArray()) {
            const QJsonObject row = value.toObject();
            m_rows[table.key()][keyOf(table.key(), row)] = {row, ++m_seq, {}};
        }
}

// The result points into m_rows, so read it before the rows change again.
const PhoneSim::Stored *PhoneSim::find(const QString &table, const QString &key) const
{
    const auto rows = m_rows.constFind(table);
    if (rows == m_rows.constEnd())
        return nullptr;
    const auto found = rows->constFind(key);
    return found == rows->constEnd() ? nullptr : &*found;
}

int PhoneSim::rowCount() const
{
    int total = 0;
    for (const auto &rows : m_rows)
        total += int(rows.size());
    return total;
}

int PhoneSim::count(const QString &kind) const
{
    int total = 0;
    for (const QJsonObject &message : messages)
        total += message.value(QStringLiteral("t")).toString() == kind;
    return total;
}

void PhoneSim::answerPull()
{
    // The held pull is cleared as it is taken, so a second call does nothing until another pull
    // arrives.
    if (m_heldPull)
        servePull(*std::exchange(m_heldPull, std::nullopt));
}

// The name goes through a one-element JSON array whose brackets are then cut off: ["Test phone"]
// leaves "Test phone" with its quotes and any escapes.
void PhoneSim::sendHello()
{
    // Written by hand: the members go in this order on the wire.
    const QByteArray json =
        QStringLiteral(R"({"t":"hello","dev":"%1","name":%2,"now":%3,"fresh":%4})")
            .arg(m_options.id,
                 QString::fromUtf8(
                     QJsonDocument(QJsonArray{m_options.name}).toJson(QJsonDocument::Compact).mid(1).chopped(1)))
            .arg(now())
            .arg(m_options.fresh ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8();
    sendPlain(QByteArray(1, '\0') + json);
}

// Asks from the last number completed: since moves on only with a delta's last page, so a pull cut
// off midway starts again from the same place.
void PhoneSim::pull()
{
    sendJson({{QStringLiteral("t"), QStringLiteral("pull")}, {QStringLiteral("since"), since}});
}

void PhoneSim::sendChanged()
{
    sendJson({{QStringLiteral("t"), QStringLiteral("changed")}});
}

void PhoneSim::getFile(const QString &id)
{
    sendJson({{QStringLiteral("t"), QStringLiteral("file_get")}, {QStringLiteral("id"), id}});
}

void PhoneSim::sendJson(const QJsonObject &message)
{
    // The leading zero byte marks JSON; file chunks begin with 1 instead.
    sendPlain(QByteArray(1, '\0') + QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void PhoneSim::sendPlain(const QByteArray &plain)
{
    sendSealed(seal(m_options.key, plain));
}

void PhoneSim::sendSealed(const QByteArray &sealed)
{
    // Kept in sealed form, exactly as handed to the socket, including frames a test built itself.
    sent << sealed;
    m_socket.sendBinaryMessage(sealed);
}

void PhoneSim::onBinary(const QByteArray &sealed)
{
    const std::optional<QByteArray> plain = open(m_options.key, sealed);
    // A frame that does not open, or opens to nothing, ends the connection.
    if (!plain || plain->isEmpty()) {
        m_socket.close();
        return;
    }
    if (plain->at(0) == 1) {
        // A chunk is 1, the id's length, the id, then data: for id "ab" the length is 2 and data
        // starts at byte 4. The length is read unsigned, so 200 does not turn negative. Chunks
        // without a preceding file_start are dropped.
        const int length = plain->size() > 1 ? quint8(plain->at(1)) : 0;
        const QString id = QString::fromUtf8(plain->mid(2, length));
        if (m_arriving.contains(id))
            m_arriving[id] += plain->mid(2 + length);
        return;
    }
    const QJsonObject message = QJsonDocument::fromJson(plain->mid(1)).object();
    // Recorded before it is acted on, while the signal comes after, so a listener finds the
    // phone's state already updated.
    messages << message;
    onMessage(message);
    Q_EMIT messageArrived(message);
}

void PhoneSim::onMessage(const QJsonObject &message)
{
    const QString kind = message.value(QStringLiteral("t")).toString();
    const QString id = message.value(QStringLiteral("id")).toString();
    if (kind == QLatin1String("hello")) {
        hubId = message.value(QStringLiteral("dev")).toString();
        hubName = message.value(QStringLiteral("name")).toString();
        // Hub time minus phone time: with the hub at 10000 and the phone at 7000 it is 3000, and
        // mergeDelta takes that off each row's time.
        m_offset = message.value(QStringLiteral("now")).toInteger() - now();
        if (m_options.autoPull)
            pull();
    } else if (kind == QLatin1String("changed")) {
        ++changedSeen;
        if (m_options.autoPull)
            pull();
    } else if (kind == QLatin1String("pull")) {
        if (m_options.holdPulls)
            m_heldPull = message.value(QStringLiteral("since")).toInteger();
        else
            servePull(message.value(QStringLiteral("since")).toInteger());
    } else if (kind == QLatin1String("delta")) {
        mergeDelta(message);
    } else if (kind == QLatin1String("ping")) {
        sendJson({{QStringLiteral("t"), QStringLiteral("pong")}, {QStringLiteral("id"), message.value("id")}});
    } else if (kind == QLatin1String("file_get")) {
        serveFile(id);
    } else if (kind == QLatin1String("file_start")) {
        // Starts an empty buffer, discarding whatever an unfinished transfer of the same id had
        // gathered.
        m_arriving.insert(id, {});
    } else if (kind == QLatin1String("file_end")) {
        if (m_arriving.contains(id))
            received.insert(id, m_arriving.take(id));
    }
}

void PhoneSim::servePull(qint64 sinceNumber)
{
    // A number above the phone's own top cannot belong to its present rows, so everything is sent
    // again from the start.
    if (sinceNumber > m_seq)
        sinceNumber = 0;
    struct Change {
        qint64 seq;
        QString table;
        QJsonObject row;
    };
    // Rows merged from this hub are left out, so they are not echoed back to it.
    QList<Change> rows;
    for (auto table = m_rows.cbegin(); table != m_rows.cend(); ++table)
        for (const Stored &stored : *table)
            if (stored.seq > sinceNumber && (stored.src.isEmpty() || stored.src != hubId))
                rows.append({stored.seq, table.key(), stored.row});
    // Rows were gathered table by table; sorting puts them in the order they changed, across
    // tables and pages.
    std::sort(rows.begin(), rows.end(), [](const Change &a, const Change &b) { return a.seq < b.seq; });
    qsizetype at = 0;
    // Runs at least once, so a pull with nothing new still gets an empty delta marked last. 600
    // rows go out as pages of 250, 250 and 100.
    do {
        QMap<QString, QJsonArray> lists;
        const qsizetype end = std::min(rows.size(), at + kPage);
        for (qsizetype i = at; i < end; ++i)
            lists[rows[i].table].append(rows[i].row);
        QJsonObject tables;
        for (auto list = lists.cbegin(); list != lists.cend(); ++list)
            tables.insert(list.key(), list.value());
        at = end;
        sendJson({{QStringLiteral("t"), QStringLiteral("delta")},
                  {QStringLiteral("upto"), m_seq},
                  {QStringLiteral("last"), at >= rows.size()},
                  {QStringLiteral("tables"), tables}});
    } while (at < rows.size());
}

void PhoneSim::mergeDelta(const QJsonObject &message)
{
    const QJsonObject tables = message.value(QStringLiteral("tables")).toObject();
    int count = 0;
    for (auto table = tables.begin(); table != tables.end(); ++table) {
        for (const QJsonValue &value : table.value().toArray()) {
            QJsonObject row = value.toObject();
            // Counts rows received, including those the time check then skips.
            ++count;
            // Turned into phone time before comparing: with an offset of 3000 a hub time of 9500
            // becomes 6500, and a phone row already at 6500 stays.
            const qint64 ts = row.value(QStringLiteral("ts")).toInteger() - m_offset;
            const QString key = keyOf(table.key(), row);
            const Stored *mine = find(table.key(), key);
            if (mine && mine->row.value(QStringLiteral("ts")).toInteger() >= ts)
                continue;
            row.insert(QStringLiteral("ts"), ts);
            // The hub's id as source keeps servePull from sending this row back, until a local
            // edit clears it.
            m_rows[table.key()][key] = {row, ++m_seq, hubId};
        }
    }
    pageRows << count;
    // Earlier pages leave since alone, because the rows up to that number are complete only with
    // the last one.
    if (message.value(QStringLiteral("last")).toBool()) {
        since = message.value(QStringLiteral("upto")).toInteger();
        ++syncs;
    }
}

void PhoneSim::serveFile(const QString &id)
{
    if (!m_files.contains(id)) {
        sendJson({{QStringLiteral("t"), QStringLiteral("file_missing")}, {QStringLiteral("id"), id}});
        return;
    }
    // Replacement bytes count only for a file that was also added; the size announced is that of
    // the bytes really sent.
    const QByteArray bytes = m_instead.value(id, m_files.value(id));
    sendJson({{QStringLiteral("t"), QStringLiteral("file_start")},
              {QStringLiteral("id"), id},
              {QStringLiteral("size"), qint64(bytes.size())}});
    const QByteArray idBytes = id.toUtf8();
    // 300000 bytes go as 131072, 131072 and 37856. An empty file sends no chunk, just start and
    // end. The id's length has one byte, so an id may take at most 255.
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        sendPlain(QByteArray(1, '\1') + char(idBytes.size()) + idBytes + bytes.mid(at, kChunk));
    sendJson({{QStringLiteral("t"), QStringLiteral("file_end")}, {QStringLiteral("id"), id}});
}

} // namespace zelmo
