#pragma once

#include "core/diag.h"
#include "core/row.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>

// Makes a record of each row. A row that cannot be read (damaged, or merged
// from another device) is left in the database, skipped and logged under the
// tag, so one bad row cannot stop the app from loading.
template<typename Record>
QList<std::shared_ptr<Record>> readRecords(const Rows &rows, const QString &tag)
{
    QList<std::shared_ptr<Record>> out;
    out.reserve(rows.size());
    for (const Row &row : rows) {
        try {
            out << std::make_shared<Record>(Record::fromMap(row));
        } catch (const std::exception &e) {
            Diag::quiet(tag, e);
        }
    }
    return out;
}
