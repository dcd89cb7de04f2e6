#pragma once

#include "core/diag.h"
#include "core/row.h"
#include "data/changed_rows.h"
#include "data/sql_connection.h"
#include "data/text_pool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

namespace zelmo {

// Makes a record of each row. A row that cannot be read (damaged, or merged
// from another device) is left in the database, skipped and logged under the
// tag, so one bad row cannot stop the app from loading. The finish, when
// given, is the last change to each record before it is published. Equal
// texts of the records share one copy through the pool; a load that reads
// several kinds may give them one pool, else each call has its own. Runs on
// the database's worker as well as anywhere else.
namespace ReadRecordsDetail {

template<typename Record, typename Finish>
void add(QList<std::shared_ptr<const Record>> &out, const Row &row, const QString &tag, Finish &finish, TextPool &pool)
{
    try {
        auto record = std::make_shared<Record>(Record::fromMap(row, &pool));
        finish(*record);
        out << std::move(record);
    } catch (const std::exception &e) {
        Diag::quiet(tag, e);
    }
}

} // namespace ReadRecordsDetail

template<typename Record, typename Finish>
QList<std::shared_ptr<const Record>> readRecords(const Rows &rows, const QString &tag, Finish finish, TextPool &pool)
{
    QList<std::shared_ptr<const Record>> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        ReadRecordsDetail::add(out, row, tag, finish, pool);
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

// readRecords over the rows of a query as they are read: a load's records
// are made row by row, so the rows never all live at once and the records'
// texts are not left among the holes of freed rows.
template<typename Record, typename Finish>
QList<std::shared_ptr<const Record>> readRecords(SqlConnection &c, const QString &sql, const QString &tag,
                                                 Finish finish, TextPool &pool)
{
    QList<std::shared_ptr<const Record>> out;
    c.each(sql, [&](Row &&row) { ReadRecordsDetail::add(out, row, tag, finish, pool); });
    return out;
}

template<typename Record, typename Finish>
QList<std::shared_ptr<const Record>> readRecords(SqlConnection &c, const QString &sql, const QString &tag,
                                                 Finish finish)
{
    TextPool pool;
    return readRecords<Record>(c, sql, tag, std::move(finish), pool);
}

template<typename Record>
QList<std::shared_ptr<const Record>> readRecords(SqlConnection &c, const QString &sql, const QString &tag)
{
    return readRecords<Record>(c, sql, tag, [](Record &) {});
}

// What changed rows of a table make of its list (see RecordList::apply):
// the live rows as records, in the table's order, and the ids of the rows
// now marked deleted.
template<typename Record>
struct ReadBack {
    QList<std::shared_ptr<const Record>> records;
    // Index by index with records, when asked for: the id of the live row
    // before each in the table's order (null when none), where a reload
    // would place a record the list does not hold.
    QStringList liveBefore;
    QStringList removed;
};

// On the worker: reads the changed rows into records. A row that cannot be
// read is skipped and logged under the tag, and the list keeps what it had.
template<typename Record, typename Finish>
ReadBack<Record> readBack(SqlConnection &c, const ChangedRows &changed, const QString &tag, bool tableOrder,
                          Finish finish)
{
    ReadBack<Record> out;
    for (const Row &row : changed.read(c)) {
        try {
            if (row.integer(QStringLiteral("del")) != 0) {
                out.removed << row.text(QStringLiteral("id"));
                continue;
            }
            auto record = std::make_shared<Record>(Record::fromMap(row));
            finish(*record);
            if (tableOrder)
                out.liveBefore << changed.liveBefore(c, row.integer(QStringLiteral("_order")));
            out.records << std::move(record);
        } catch (const std::exception &e) {
            Diag::quiet(tag, e);
        }
    }
    return out;
}

template<typename Record>
ReadBack<Record> readBack(SqlConnection &c, const ChangedRows &changed, const QString &tag, bool tableOrder)
{
    return readBack<Record>(c, changed, tag, tableOrder, [](Record &) {});
}

} // namespace zelmo
