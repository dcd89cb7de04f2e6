#pragma once

#include <QByteArrayView>
#include <QtGlobal>

struct sqlite3_stmt;

namespace zelmo {

// The columns of the row a statement has just stepped to, read as SQLite
// holds them: no QVariant or QString is made for a reader that only passes
// the bytes on. Valid until the statement steps again.
class SqlColumns {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    explicit SqlColumns(sqlite3_stmt *stmt);

    int count() const { return m_count; }
    QByteArrayView name(int i) const;
    Kind kind(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    // The UTF-8 of a text; the bytes of a blob. Read a value only as the
    // kind it has.
    QByteArrayView text(int i) const;
    QByteArrayView blob(int i) const;

private:
    sqlite3_stmt *m_stmt;
    int m_count;
};

} // namespace zelmo
