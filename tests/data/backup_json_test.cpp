/*
 * Compares the backup text that BackupJson writes straight from SQLite with the same document
 * built the slow way, from Qt values through JsonWriter. Both sides read the same TempStore:
 * written() runs the writer as a database job and inflates its result, and expected() queries the
 * tables in the order of SyncTable::backup(). The comparison is byte for byte, so the order of
 * tables, rows and members counts as well as the values.
 */
#include "core/json_writer.h"
#include "data/backup_json.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"
#include "support/temp_store.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <zlib.h>

namespace zelmo {

namespace {

QJsonObject settings()
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Asha \"A\"")}, {QStringLiteral("weekStart"), 1}};
}

// Unpacks the whole result in one call and checks its recorded size and CRC on the way, so callers
// get plain text to compare.
QByteArray inflated(const PartDeflater::Result &result)
{
    z_stream stream{};
    // Negative window bits tell zlib to expect raw deflate data, with no zlib header or trailer.
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    QByteArray out(qsizetype(result.size), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(result.bytes.constData()));
    stream.avail_in = uInt(result.bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // The output buffer is exactly result.size long. If that size were too small, inflate could
    // not finish in one call and would not return Z_STREAM_END.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    EXPECT_EQ(result.crc, quint32(crc32_z(0, reinterpret_cast<const Bytef *>(out.constData()), size_t(out.size()))));
    return out;
}

// The same document from the rows as Qt values, through the generic writer.
QByteArray expected(TempStore &t)
{
    QByteArray out = "{\"version\":2,\"settings\":" + QJsonDocument(settings()).toJson(QJsonDocument::Compact) +
                     ",\"tables\":{";
    bool first = true;
    for (const SyncTable &table : SyncTable::backup()) {
        QVariantList rows;
        for (Row &row : t.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(table.name))) {
            // The stored path is replaced by one worked out from the vault folder, the id and the
            // name, because the writer is expected to do the same and not repeat what the row
            // holds.
            if (table.name == Tables::files)
                row.insert(QStringLiteral("path"),
                           Vault::localPathIn(t.store->vaultDir(), row.text(QStringLiteral("id")),
                                              row.text(QStringLiteral("name"))));
            rows << QVariant::fromValue(row);
        }
        out += (first ? "" : ",") + JsonWriter::write(table.name) + ':' + JsonWriter::write(rows);
        first = false;
    }
    return out + "}}";
}

QByteArray written(TempStore &t)
{
    // Fetched before the job is made and captured by value, so the job itself needs nothing from
    // the store but its connection.
    const QString vaultDir = t.store->vaultDir();
    auto job = [vaultDir](SqlConnection &c) { return BackupJson::write(c, settings(), vaultDir); };
    return inflated(runTask(t.store->db().run(std::move(job))));
}

void put(TempStore &t, const QString &table, const Row &row)
{
    runTask(t.store->put(table, row));
}

} // namespace

// Every kind of value SQLite holds, texts that need escaping, a text that is
// not UTF-8 and a blob (both written behind the app's back), a deleted row
// and a vault row whose stored path carries an older name.
TEST(BackupJson, TheTextSaysWhatTheRowsHold)
{
    TempStore t;
    put(t, Tables::tasks,
        Row{{QStringLiteral("id"), QStringLiteral("t1")},
            {QStringLiteral("title"), QStringLiteral("line\n\"quoted\" \\ tab\t \x01\x1f é 😀")},
            {QStringLiteral("due"), qint64(-1773477000000)},
            {QStringLiteral("description"), QString()}});
    put(t, Tables::tasks,
        Row{{QStringLiteral("id"), QStringLiteral("gone")}, {QStringLiteral("title"), QStringLiteral("x")}});
    // The tombstoned row stays out of the text because expected() selects del=0. The count of one
    // task further down pins this apart from the comparison.
    runTask(t.store->tombstone(Tables::tasks, Row{{QStringLiteral("id"), QStringLiteral("gone")}}));
    // These amounts stress number formatting: a whole number held as a real, a fraction binary
    // cannot hold exactly, both exponent signs, and negative zero. The amount is also part of the
    // id, which keeps the rows apart.
    for (const double amount : {1234.5, 100.0, 0.1, 1e-7, 1e21, -0.0})
        put(t, Tables::expenses,
            Row{{QStringLiteral("id"), QStringLiteral("e%1").arg(amount)},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("note"), QStringLiteral("")}});
    put(t, Tables::notes,
        Row{{QStringLiteral("id"), QStringLiteral("n1")}, {QStringLiteral("body"), QStringLiteral("x")}});
    put(t, Tables::files,
        Row{{QStringLiteral("id"), QStringLiteral("f1")},
            {QStringLiteral("name"), QStringLiteral("lease.pdf")},
            {QStringLiteral("path"), QStringLiteral("/elsewhere/f1_old name.pdf")}});
    // Plain SQL gets round put(), which takes Qt values. The byte FF never occurs in UTF-8, and
    // the cast to TEXT does not reject it.
    t.query(QStringLiteral("UPDATE notes SET body=CAST(x'66ff6f' AS TEXT), title=x'00ff41' WHERE id='n1'"));

    const QByteArray json = written(t);
    // Byte equality alone would pass if both sides were wrong in the same way, so the text is also
    // parsed and a few values are looked up.
    EXPECT_EQ(json, expected(t));
    QJsonParseError error{};
    const QJsonObject tables =
        QJsonDocument::fromJson(json, &error).object().value(QStringLiteral("tables")).toObject();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(tables.value(QStringLiteral("tasks")).toArray().size(), 1);
    EXPECT_EQ(tables.value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("path")),
              Vault::localPathIn(t.store->vaultDir(), QStringLiteral("f1"), QStringLiteral("lease.pdf")));
}

// A store whose text takes several parts reads back whole.
TEST(BackupJson, ALargeStoreSpansSeveralParts)
{
    TempStore t;
    auto fill = [](SqlConnection &c) {
        // One transaction and one prepared statement serve all 60000 inserts. Without the
        // transaction SQLite would commit after each row, which is far slower.
        c.transaction([](SqlConnection &tx) {
            SqlStatement &insert = tx.statement(
                QStringLiteral("INSERT INTO tasks (id, title, due, tags) VALUES (?, ?, ?, ?)"));
            for (int i = 0; i < 60000; ++i)
                insert.execute({QStringLiteral("task-%1").arg(i),
                                QStringLiteral("Task number %1 \"%2\"").arg(i).arg(i * 7), qint64(i) * 86400000,
                                QStringLiteral("[\"home\",\"w%1\"]").arg(i % 53)});
        });
    };
    runTask(t.store->db().run(std::move(fill)));
    const QByteArray json = written(t);
    // Guards the test itself: if the rows came to less than two parts of text, the comparison
    // would no longer cover the joins between parts.
    ASSERT_GT(json.size(), 2 * PartDeflater::partSize);
    EXPECT_EQ(json, expected(t));
}

} // namespace zelmo
