/*
 * Streams settings and live database rows into compressed JSON. Each table's rows are selected in
 * turn and written value by value into one growing buffer, which goes to the deflater whenever a
 * finished row has filled a part; the remainder goes in with the final call. Commas and brackets
 * are placed by hand, so the order of the writes is what keeps the JSON valid.
 */
#include "data/backup_json.h"

#include "core/json_writer.h"
#include "data/sql_columns.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"

#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace zelmo {

namespace {

constexpr qsizetype kMinGrowth = qsizetype(1) << 20;

// The text under construction, written through a cursor (a large store's
// millions of small pieces go in without a check of their own each), and
// handed to the deflater a part at a time.
class Text {
public:
    explicit Text(PartDeflater &deflater) : m_deflater(deflater) { grow(PartDeflater::partSize + kMinGrowth); }

    // Between two rows: a full part goes to be compressed.
    void rowDone()
    {
        // The size is tested only between rows, so a part can exceed partSize by up to the last
        // row written. Parts may be cut anywhere in the JSON, as they form one continuous text.
        if (m_at - m_bytes.constData() >= PartDeflater::partSize) {
            m_deflater.add(take());
            grow(PartDeflater::partSize + kMinGrowth);
        }
    }

    // Ensures n writable bytes at the cursor. After take() both pointers are null, their
    // difference is 0, and the next write allocates again.
    void room(qsizetype n)
    {
        if (m_end - m_at < n)
            grow(n);
    }
    void put(char c)
    {
        room(1);
        *m_at++ = c;
    }
    void put(QByteArrayView bytes)
    {
        room(bytes.size());
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.isEmpty())
            std::memcpy(m_at, bytes.data(), size_t(bytes.size()));
        m_at += bytes.size();
    }
    void integer(qint64 value)
    {
        // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run
        // out of room here.
        room(24);
        m_at = std::to_chars(m_at, m_end, value).ptr;
    }
    void quoted(QByteArrayView utf8)
    {
        // Room is reserved for the quoted form before writing, because escapes can make it longer
        // than the input.
        room(JsonWriter::quotedRoom(utf8.size()));
        m_at = JsonWriter::quote(m_at, utf8);
    }
    QByteArray take()
    {
        // Cuts the unused tail before the buffer is moved out; the cursor is cleared since it
        // pointed into that buffer.
        m_bytes.resize(m_at - m_bytes.constData());
        QByteArray part = std::move(m_bytes);
        m_bytes = QByteArray();
        m_at = m_end = nullptr;
        return part;
    }

private:
    void grow(qsizetype n)
    {
        // The offset is saved first because resize may move the buffer and leave the old cursor
        // dangling. Growing to at least double the size keeps repeated copying rare.
        const qsizetype used = m_at ? m_at - m_bytes.constData() : 0;
        m_bytes.resize(std::max(used + n + kMinGrowth, m_bytes.size() * 2));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    PartDeflater &m_deflater;
    QByteArray m_bytes;
    char *m_at = nullptr;
    char *m_end = nullptr;
};

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: most texts are plain.
    const char *at = bytes.data();
    const char *end = at + bytes.size();
    // A byte outside ASCII has its top bit set, and the mask tests that bit in all eight bytes.
    // With 11 bytes, one word is tested here and the last 3 below; memcpy allows any alignment.
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    return std::all_of(at, end, [](char c) { return uchar(c) < 0x80; });
}

// A text as this app reads it: a byte that is not UTF-8 becomes the
// replacement character rather than making the file unreadable.
void putText(Text &out, QByteArrayView bytes)
{
    if (isAscii(bytes))
        out.quoted(bytes);
    else
        out.quoted(QString::fromUtf8(bytes).toUtf8());
}

int columnNamed(const SqlColumns &row, QByteArrayView name)
{
    for (int i = 0; i < row.count(); ++i)
        if (row.name(i) == name)
            return i;
    // Callers take -1 as "no such column".
    return -1;
}

void putValue(Text &out, const SqlColumns &row, int i)
{
    switch (row.kind(i)) {
    case SqlColumns::Kind::Null:
        out.put("null");
        return;
    case SqlColumns::Kind::Integer:
        out.integer(row.integer(i));
        return;
    case SqlColumns::Kind::Real: {
        QByteArray number;
        JsonWriter::appendReal(number, row.real(i));
        out.put(number);
        return;
    }
    case SqlColumns::Kind::Text:
        putText(out, row.text(i));
        return;
    case SqlColumns::Kind::Blob:
        // JSON has no binary type, so a blob goes out as text, and bytes that are not valid UTF-8
        // are replaced.
        putText(out, row.blob(i));
        return;
    }
}

// Only for a row whose id and name are texts; the stored path otherwise.
bool putLocalPath(Text &out, const SqlColumns &row, int id, int name, const QString &vaultDir)
{
    // Returning false means nothing has been written, so the caller can still write the stored
    // value after the key.
    if (id < 0 || name < 0 || row.kind(id) != SqlColumns::Kind::Text || row.kind(name) != SqlColumns::Kind::Text)
        return false;
    const QString local = Vault::localPathIn(vaultDir, QString::fromUtf8(row.text(id)),
                                             QString::fromUtf8(row.text(name)));
    out.quoted(local.toUtf8());
    return true;
}

void putTable(Text &out, SqlConnection &c, const QString &table, const QString &vaultDir)
{
    SqlStatement &select = c.statement(
        QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(SqlConnection::quoted(table)));
    // Each column's name as JSON once, with the ':' after it.
    QList<QByteArray> keys;
    // These stay -1 for every table but the vault's, so no column index matches path there.
    int id = -1, name = -1, path = -1;
    auto row = [&](const SqlColumns &columns) {
        // Column names are read from the first row, and the empty list also marks that row as the
        // one without a comma before it. A table with no live rows comes out as [].
        if (keys.isEmpty()) {
            for (int i = 0; i < columns.count(); ++i) {
                QByteArray key;
                JsonWriter::appendUtf8(key, columns.name(i));
                keys << key + ':';
            }
            if (table == Tables::files) {
                id = columnNamed(columns, "id");
                name = columnNamed(columns, "name");
                path = columnNamed(columns, "path");
            }
        } else {
            out.put(',');
        }
        out.put('{');
        for (int i = 0; i < columns.count(); ++i) {
            if (i)
                out.put(',');
            out.put(keys.at(i));
            if (i != path || !putLocalPath(out, columns, id, name, vaultDir))
                putValue(out, columns, i);
        }
        out.put('}');
        // Called only once the row is closed; the comma before the next row then starts the next
        // part.
        out.rowDone();
    };
    out.put('[');
    select.eachRaw({}, row);
    out.put(']');
}

} // namespace

PartDeflater::Result BackupJson::write(SqlConnection &c, const QJsonObject &settings, const QString &vaultDir)
{
    PartDeflater deflater;
    // Text keeps a reference to the deflater, which is therefore declared first and outlives it.
    Text out(deflater);
    out.put("{\"version\":2,\"settings\":");
    out.put(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    out.put(",\"tables\":{");
    bool first = true;
    for (const SyncTable &table : SyncTable::backup()) {
        if (!first)
            out.put(',');
        first = false;
        out.quoted(table.name.toUtf8());
        out.put(':');
        putTable(out, c, table.name, vaultDir);
    }
    out.put("}}");
    // Hands over whatever is left since the last full part, including the closing braces.
    return deflater.finish(out.take());
}

} // namespace zelmo
