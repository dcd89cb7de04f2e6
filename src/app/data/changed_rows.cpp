/*
 * Names changed rows of one synced table either by change number or by key, and reads them back
 * from SQLite. The two factories check the table, and the keys if given, up front, so that read()
 * can build its conditions from the table's key columns. Each row read carries its rowid as an
 * extra column, the number liveBefore() needs to find the live neighbour before it.
 */
#include "data/changed_rows.h"

#include "core/format_error.h"
#include "data/sql_connection.h"
#include "data/sync_table.h"

#include <algorithm>

namespace zelmo {

namespace {

// Rows named by key go to SQLite a few hundred at a time, well inside its
// limit on bound values.
constexpr qsizetype kKeysPerStatement = 200;

const QString kOrder = QStringLiteral("_order");

const SyncTable &syncedTable(const QString &table)
{
    const SyncTable *synced = SyncTable::find(table);
    if (!synced)
        throw FormatError(QStringLiteral("\"%1\" is not a synced table").arg(table));
    return *synced;
}

QString selectFrom(const QString &table)
{
    return QStringLiteral("SELECT *, rowid AS %1 FROM %2 WHERE ").arg(kOrder, SqlConnection::quoted(table));
}

} // namespace

ChangedRows ChangedRows::ofChanges(QString table, QList<qint64> changes)
{
    ChangedRows out;
    // Looked up before the move below takes the name away.
    out.m_keyColumns = syncedTable(table).keys;
    out.m_table = std::move(table);
    out.m_changes = std::move(changes);
    return out;
}

ChangedRows ChangedRows::ofKeys(QString table, QList<Row> keys)
{
    ChangedRows out;
    out.m_keyColumns = syncedTable(table).keys;
    // The order of the columns counts too: read() binds a key's values by position against the
    // table's key columns.
    for (const Row &key : keys)
        if (key.keys() != out.m_keyColumns)
            throw FormatError(QStringLiteral("A key of \"%1\" needs the columns %2")
                                  .arg(table, out.m_keyColumns.join(QStringLiteral(", "))));
    out.m_table = std::move(table);
    out.m_keys = std::move(keys);
    return out;
}

Rows ChangedRows::read(SqlConnection &c) const
{
    Rows out;
    // Change numbers all go into one statement. Without any, the rows are read by key, and with no
    // keys either the result is empty.
    if (!m_changes.isEmpty()) {
        QStringList marks;
        QVariantList args;
        for (const qint64 n : m_changes) {
            marks << QStringLiteral("?");
            args << n;
        }
        const QString sql = selectFrom(m_table) + QStringLiteral("sq IN (%1) ORDER BY rowid").arg(marks.join(','));
        return c.query(sql, args);
    }
    QStringList terms;
    for (const QString &column : m_keyColumns)
        terms << SqlConnection::quoted(column) + QStringLiteral("=?");
    const QString match = QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    // 450 keys are read as 200, 200 and 50.
    for (qsizetype first = 0; first < m_keys.size(); first += kKeysPerStatement) {
        const qsizetype count = std::min(kKeysPerStatement, m_keys.size() - first);
        QStringList matches;
        QVariantList args;
        for (qsizetype i = first; i < first + count; ++i) {
            matches << match;
            args << m_keys[i].values();
        }
        out << c.query(selectFrom(m_table) + matches.join(QStringLiteral(" OR ")), args);
    }
    // The batches follow the order of the keys, not of the table, so the order is made once over
    // all of them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Row &a, const Row &b) { return a.integer(kOrder) < b.integer(kOrder); });
    return out;
}

QString ChangedRows::liveBefore(SqlConnection &c, qint64 order) const
{
    const QString sql = QStringLiteral("SELECT id FROM %1 WHERE del=0 AND rowid<? ORDER BY rowid DESC LIMIT 1")
                            .arg(SqlConnection::quoted(m_table));
    const Rows rows = c.query(sql, {order});
    return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("id"));
}

} // namespace zelmo
