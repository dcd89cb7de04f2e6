#pragma once

#include "core/json_row_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace zelmo {

class SqlConnection;
class SqlStatement;

// Writes the rows of one backup table, each straight from its JSON text into
// the table's insert statement: the members that are columns of the table,
// bound by position, stamped as a restore's write (DataStore::stamp). Rows
// with the same columns share one prepared statement.
class BackupTableWriter {
public:
    // The table's columns as the database has them, and the key columns that
    // every row must hold, not null.
    BackupTableWriter(SqlConnection &tx, QString table, const QStringList &columns, const QStringList &keys, qint64 ts);

    // Throws FormatError(BackupFile::notABackup()) when the text is not a
    // JSON object or lacks a key column.
    void write(QByteArrayView json, qint64 sq);

private:
    using Field = JsonRowReader::Field;

    void take(const std::vector<Field> &fields);
    void checkKeys(const std::vector<Field> &fields) const;
    int columnOf(QByteArrayView key, size_t position);
    SqlStatement &statement();
    void bind(SqlStatement &insert, int index, const Field &field) const;

    SqlConnection &m_tx;
    QString m_table;
    QStringList m_names;
    std::vector<QByteArray> m_columns;
    std::vector<QByteArray> m_keys;
    JsonRowReader m_reader;
    // Per column, the member that gives its value in this row (null for none).
    std::vector<const Field *> m_values;
    // The columns found at each member's position in the previous row: rows
    // of one table mostly list their members alike.
    std::vector<int> m_seen;
    // The stamped columns' values, and where they are (-1 when missing).
    Field m_tsField, m_delField, m_sqField, m_srcField;
    int m_tsColumn, m_delColumn, m_sqColumn, m_srcColumn;
    // The columns the last statement was built for.
    std::vector<bool> m_lastSet;
    SqlStatement *m_insert = nullptr;
};

} // namespace zelmo
