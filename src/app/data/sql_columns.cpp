/*
 * Reads the row a statement stands on straight from SQLite, with names, texts and blobs handed out
 * as views into memory that SQLite owns. A caller asks kind() first and then calls the one reader
 * that fits.
 */
#include "data/sql_columns.h"

#include <sqlite3.h>

namespace zelmo {

SqlColumns::SqlColumns(sqlite3_stmt *stmt) : m_stmt(stmt), m_count(sqlite3_column_count(stmt)) {}

QByteArrayView SqlColumns::name(int i) const
{
    return QByteArrayView(sqlite3_column_name(m_stmt, i));
}

SqlColumns::Kind SqlColumns::kind(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 SqlColumns::integer(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

double SqlColumns::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

// The pointer first, then the size: SQLite's own order.
QByteArrayView SqlColumns::text(int i) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, i));
}

QByteArrayView SqlColumns::blob(int i) const
{
    // SQLite gives a null pointer for a blob of length zero, so the view is then null as well as
    // empty, while kind() still says Blob.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, i));
}

} // namespace zelmo
