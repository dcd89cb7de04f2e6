/*
 * Checks BackupTableWriter, which puts the JSON text of one row straight into a table, against a
 * slower route through Qt's JSON parser and a Row. Both routes fill twin tables with the same
 * rows, stamps and sequence numbers, and the stored values are then compared along with their
 * SQLite types. A second test pins which rows are refused and that a refusal stores nothing.
 */
#include "core/format_error.h"
#include "data/backup_file.h"
#include "data/backup_table_writer.h"
#include "data/data_store.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Columns of every affinity, the stamped ones, and one with a default that
// rows without it keep.
constexpr char kSchema[] = "(id TEXT PRIMARY KEY, day INTEGER, a, n INTEGER, r REAL, t TEXT, "
                           "kept TEXT DEFAULT 'x', ts INTEGER, del INTEGER, sq INTEGER, src TEXT)";

// What a row turned into before the writer: BackupFile::rowFrom, cut to the
// table's columns, stamped and bound as a Row.
void writeAsRows(SqlConnection &c, const QString &table, const QStringList &columns, const QByteArray &json, qint64 ts,
                 qint64 sq)
{
    const QSet<QString> known(columns.cbegin(), columns.cend());
    Row row;
    // Members that name no column are left out, as they would make the insert fail.
    for (const Row::Entry &entry : BackupFile::rowFrom(QJsonDocument::fromJson(json).object()))
        if (known.contains(entry.first))
            row.insert(entry.first, entry.second);
    // Comes after the copy so that the stamp replaces any ts, del, sq or src the row brought
    // along; row "f" below depends on this.
    DataStore::stamp(row, ts, sq);
    // Only the columns the row has are named in the insert, so a missing "kept" gets its default
    // 'x'. Row "h" gives it as null, and that null is stored.
    c.statement(DataStore::insertSql(table, row.keys())).execute(row);
}

// Every value of the table with its stored type, row by row.
QStringList contentsOf(SqlConnection &c, const QString &table, const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << QStringLiteral("typeof(%1)||':'||quote(%1)").arg(SqlConnection::quoted(column));
    // typeof tells integer 1 from real 1.0 and from text "1". quote turns NULL into the word NULL;
    // a bare NULL would make the whole joined string NULL and hide the other columns.
    QStringList out;
    for (const Row &row : c.query(
             QStringLiteral("SELECT %1 AS v FROM %2 ORDER BY sq").arg(parts.join(QStringLiteral("||' '||")), table)))
        out << row.value(QStringLiteral("v")).toString();
    return out;
}

} // namespace

// The writer stores what the rows it replaces stored: the same values with
// the same types, members that are no column dropped, the stamp winning over
// the row's own, a member given twice counting last.
TEST(BackupTableWriter, StoresWhatTheRowsOfRowFromStored)
{
    // The rows probe the edges of conversion: 1.0 for an integer column, the largest 64-bit
    // integer and the number one above it, a lone surrogate, raw UTF-8 beside escapes, and a NUL
    // inside a text.
    const char *const rows[] = {
        R"({"id":"a","day":1,"a":"text","n":2,"r":2.5,"t":"t"})",
        R"({"id":"b","day":1.0,"a":1.0,"n":1.5,"r":3,"t":4,"kept":"mine"})",
        R"({"id":"c","a":null,"n":true,"r":false,"t":"","unknown":"dropped","nested":[1]})",
        R"({"id":"d","a":[1,{"b":2.50}],"t":{"x":"\u00e9"},"n":9223372036854775807,"r":-9223372036854775808})",
        R"({"id":"e","a":9223372036854775808,"n":1e300,"r":1e2,"t":"\ud83d\ude00 \ud800 \"q\"\n"})",
        R"({"id":"f","ts":5,"del":1,"sq":7,"src":"phone","a":"stamp wins"})",
        R"({"id":"g","a":1,"a":"last","n":null,"n":3})",
        R"({"t":"no day","id":"h","kept":null})",
        "{\"id\":\"\xc3\xa9\",\"a\":\"\xf0\x9f\x98\x80\",\"t\":\"\\u0000nul\"}",
    };
    QTemporaryDir dir;
    SqlConnection c(dir.filePath(QStringLiteral("rows.sqlite")));
    for (const char *table : {"fast", "rows"})
        c.execute(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(table), QLatin1String(kSchema)));
    const QStringList columns = c.columnsOf(QStringLiteral("fast"));
    BackupTableWriter writer(c, QStringLiteral("fast"), columns, {QStringLiteral("id")}, 1000);
    qint64 sq = 1;
    for (const char *json : rows) {
        // Both routes get the same stamp and the same sq. The sq is also the sort key of
        // contentsOf, so row n of one list matches row n of the other.
        writer.write(QByteArrayView(json), sq);
        writeAsRows(c, QStringLiteral("rows"), columns, QByteArray(json), 1000, sq);
        ++sq;
    }
    const QStringList fast = contentsOf(c, QStringLiteral("fast"), columns);
    // Equal lists would prove nothing if both had lost the same rows, so the number of rows is
    // pinned first.
    EXPECT_EQ(fast.size(), qsizetype(std::size(rows)));
    EXPECT_EQ(fast, contentsOf(c, QStringLiteral("rows"), columns));
}

TEST(BackupTableWriter, RefusesARowThatIsNoObjectOrLacksAKey)
{
    QTemporaryDir dir;
    SqlConnection c(dir.filePath(QStringLiteral("rows.sqlite")));
    c.execute(QStringLiteral("CREATE TABLE logs (habit_id TEXT, day INTEGER, v, ts, del, sq, src, "
                             "PRIMARY KEY (habit_id, day))"));
    BackupTableWriter writer(c, QStringLiteral("logs"), c.columnsOf(QStringLiteral("logs")),
                             {QStringLiteral("habit_id"), QStringLiteral("day")}, 1);
    // The key here has two columns, and each needs a value that is not null. Where a member is
    // given twice the last one counts, so "day":1 followed by null is refused.
    const char *const refused[] = {
        R"({"habit_id":"h"})",
        R"({"habit_id":"h","day":null})",
        R"({"habit_id":null,"day":1})",
        R"({"habit_id":"h","day":1,"day":null})",
        R"({"day":1})",
        R"([{"habit_id":"h","day":1}])",
        R"({"habit_id":"h","day":1,})",
        R"(1)",
    };
    for (const char *json : refused) {
        try {
            writer.write(QByteArrayView(json), 1);
            // Reached only if write() did not throw. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "written: " << json;
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), BackupFile::notABackup()) << json;
        }
    }
    EXPECT_TRUE(c.query(QStringLiteral("SELECT * FROM logs")).isEmpty());
    // The same writer must still work after the refusals. This row is the reverse of the refused
    // pair: null comes first and 3 last, so the key is complete and day 3 is stored.
    writer.write(QByteArrayView(R"({"habit_id":"h","day":null,"day":3,"v":"x"})"), 9);
    EXPECT_EQ(c.query(QStringLiteral("SELECT day, v, sq FROM logs")), (Rows{{{QStringLiteral("day"), qint64(3)},
                                                                             {QStringLiteral("v"), QStringLiteral("x")},
                                                                             {QStringLiteral("sq"), qint64(9)}}}));
}

} // namespace zelmo
