#pragma once

#include "core/row.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace zelmo {

// Rows of the synced tables as they travel between devices: each table's
// rows under its name, the tables in the order they were first added. What
// the sync engine reads and merges; in JSON (a delta's "tables", a cloud
// snapshot's "rows") an object whose members are arrays of row objects.
class RowSet {
public:
    struct Table {
        QString name;
        Rows rows;
    };

    bool isEmpty() const { return m_tables.isEmpty(); }
    // The number of rows over every table.
    qsizetype rowCount() const;
    const QList<Table> &tables() const { return m_tables; }
    // The rows under that name; none when it has no entry.
    const Rows &rows(const QString &table) const;

    // Adds the row after the table's others (a new table goes last).
    void append(const QString &table, Row row);
    // A table's rows in one go; more rows of a table already here go after
    // its others.
    void append(const QString &table, Rows rows);

    // The rows cut into pages of at most size rows in the set's order,
    // each page's tables in the order of their first row in it: how a pull
    // is answered page by page.
    QList<RowSet> pages(qsizetype size) const;

    // The JSON text, members in the set's order and each row's columns in
    // its own.
    QByteArray toJson() const;
    // From JSON as another device sends it. Whole numbers stay integers,
    // null is NULL; a value that is an array or object stays one (the
    // engine leaves its row out). Throws FormatError when a member is not
    // an array of objects.
    static RowSet fromJson(const QJsonObject &tables);

private:
    QList<Table> m_tables;
    QHash<QString, qsizetype> m_index;
};

} // namespace zelmo
