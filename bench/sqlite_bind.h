#pragma once

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace zelmo {

// A row's value bound as the baselines' raw statements take it: whole
// numbers and flags as integers, text as UTF-16, anything else as NULL.
inline void bindValue(sqlite3_stmt *stmt, int at, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, at, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, at, value.toDouble());
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        sqlite3_bind_text16(stmt, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(stmt, at);
    }
}

} // namespace zelmo
