#pragma once

#include "core/row.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zelmo {

class SqlConnection;

// Rows of one synced table that changed under the lists, for the stores to
// read back in place of a full reload: the rows with the given keys (what
// an undo revives, what a merge from another device names) or every row
// last written under one of the given change numbers (what a touch moved).
// Rows marked deleted are read too: their records leave the lists.
class ChangedRows {
public:
    ChangedRows() = default;
    static ChangedRows ofChanges(QString table, QList<qint64> changes);
    // Throws FormatError unless the table is synced and each key holds
    // exactly the table's key columns.
    static ChangedRows ofKeys(QString table, QList<Row> keys);

    const QString &table() const { return m_table; }
    // The keys the rows were named by; empty when named by change number.
    const QList<Row> &keys() const { return m_keys; }

    // On the worker: every column of the rows, and "_order", their place in
    // the table's order (the order a reload reads them in), ascending.
    Rows read(SqlConnection &c) const;
    // On the worker: the id of the live row just before that place, or a
    // null text when there is none.
    QString liveBefore(SqlConnection &c, qint64 order) const;

private:
    QString m_table;
    QStringList m_keyColumns;
    QList<Row> m_keys;
    QList<qint64> m_changes;
};

} // namespace zelmo
