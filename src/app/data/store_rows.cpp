#include "data/data_store.h"
#include "data/sql_connection.h"

namespace zelmo {

// The store's rows as SQL takes them, in a file of their own: the restore's
// writers use them too, and the fuzz target builds them without the store.

QString DataStore::insertSql(const QString &table, const QStringList &columns)
{
    QStringList quoted, marks;
    for (const QString &column : columns) {
        quoted << SqlConnection::quoted(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
        .arg(SqlConnection::quoted(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

void DataStore::stamp(Row &row, qint64 ts, qint64 sq)
{
    row.reserve(row.size() + 4);
    row.insert(QStringLiteral("ts"), ts);
    row.insert(QStringLiteral("del"), qint64(0));
    row.insert(QStringLiteral("sq"), sq);
    row.insert(QStringLiteral("src"), QString());
}

} // namespace zelmo
