#pragma once

#include "core/diag.h"
#include "core/row.h"
#include "data/text_pool.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>

namespace zelmo {

// Makes a record of each row. A row that cannot be read (damaged, or merged
// from another device) is left in the database, skipped and logged under the
// tag, so one bad row cannot stop the app from loading. The finish, when
// given, is the last change to each record before it is published. Equal
// texts of the records share one copy through the pool; a load that reads
// several kinds may give them one pool, else each call has its own.
template<typename Record, typename Finish>
QList<std::shared_ptr<const Record>> readRecords(const Rows &rows, const QString &tag, Finish finish, TextPool &pool)
{
    QList<std::shared_ptr<const Record>> out;
    out.reserve(rows.size());
    for (const Row &row : rows) {
        try {
            auto record = std::make_shared<Record>(Record::fromMap(row, &pool));
            finish(*record);
            out << std::move(record);
        } catch (const std::exception &e) {
            Diag::quiet(tag, e);
        }
    }
    return out;
}

template<typename Record, typename Finish>
QList<std::shared_ptr<const Record>> readRecords(const Rows &rows, const QString &tag, Finish finish)
{
    TextPool pool;
    return readRecords<Record>(rows, tag, std::move(finish), pool);
}

template<typename Record>
QList<std::shared_ptr<const Record>> readRecords(const Rows &rows, const QString &tag)
{
    return readRecords<Record>(rows, tag, [](Record &) {});
}

} // namespace zelmo
