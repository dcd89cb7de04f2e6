/*
 * Keeps rows grouped by table, with a list that holds the order and a hash from table name to
 * position in that list. Both append forms maintain the two together, and paging and JSON reading
 * build their results through them. Tables are never removed or reordered, which is what keeps the
 * stored positions valid.
 */
#include "sync/row_set.h"

#include "core/format_error.h"
#include "core/json_writer.h"

#include <QJsonArray>
#include <QJsonValue>

namespace zelmo {

namespace {

// A value of a received row as the database binds it: a JSON null is SQL's
// NULL (an invalid QVariant), whole numbers stay 64-bit integers.
QVariant valueOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant();
    return value.toVariant();
}

// Columns are appended in the order the JSON object yields them.
Row rowOf(const QJsonObject &object)
{
    Row row;
    row.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        row.append(it.key(), valueOf(it.value()));
    return row;
}

} // namespace

qsizetype RowSet::rowCount() const
{
    qsizetype count = 0;
    for (const Table &table : m_tables)
        count += table.rows.size();
    return count;
}

const Rows &RowSet::rows(const QString &table) const
{
    // A static empty list gives the reference something lasting to point to when the table is
    // absent. A reference to a real table's rows may dangle after a later append, since the table
    // list can reallocate.
    static const Rows none;
    const auto at = m_index.constFind(table);
    return at == m_index.constEnd() ? none : m_tables[*at].rows;
}

void RowSet::append(const QString &table, Row row)
{
    auto at = m_index.constFind(table);
    if (at == m_index.constEnd()) {
        // The position is taken before the table is added, so it equals the new table's index.
        at = m_index.insert(table, m_tables.size());
        m_tables.append({table, {}});
    }
    m_tables[*at].rows.append(std::move(row));
}

void RowSet::append(const QString &table, Rows rows)
{
    // An empty list creates no entry, so a table without rows appears neither in the JSON nor in
    // the table list.
    if (rows.isEmpty())
        return;
    const auto at = m_index.constFind(table);
    if (at == m_index.constEnd()) {
        m_index.insert(table, m_tables.size());
        m_tables.append({table, std::move(rows)});
        return;
    }
    m_tables[*at].rows.append(std::move(rows));
}

QList<RowSet> RowSet::pages(qsizetype size) const
{
    QList<RowSet> out;
    // A size of zero or less yields no pages rather than one endless page.
    if (size <= 0)
        return out;
    RowSet page;
    qsizetype inPage = 0;
    for (const Table &table : m_tables) {
        for (const Row &row : table.rows) {
            page.append(table.name, row);
            // With three rows in A, two in B and a size of 2, the pages are A1 A2, then A3 B1,
            // then B2. A table may thus span pages, and a page may hold several tables.
            if (++inPage == size) {
                out.append(std::move(page));
                // The moved-from page is replaced by a fresh one, so that no old table or position
                // carries over.
                page = RowSet();
                inPage = 0;
            }
        }
    }
    // Adds the last, partly filled page; a row count that divides evenly leaves none, so no empty
    // page is produced.
    if (inPage > 0)
        out.append(std::move(page));
    return out;
}

// An empty set gives "{}". Commas go before every item but the first, at both levels.
QByteArray RowSet::toJson() const
{
    QByteArray out;
    out += '{';
    for (qsizetype t = 0; t < m_tables.size(); ++t) {
        if (t > 0)
            out += ',';
        JsonWriter::appendUtf8(out, m_tables[t].name.toUtf8());
        out += ":[";
        const Rows &rows = m_tables[t].rows;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (r > 0)
                out += ',';
            out += JsonWriter::write(QVariant::fromValue(rows[r]));
        }
        out += ']';
    }
    out += '}';
    return out;
}

RowSet RowSet::fromJson(const QJsonObject &tables)
{
    RowSet out;
    // A failure anywhere throws before the return, so the caller never gets a partly read set.
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        if (!it.value().isArray())
            throw FormatError(QStringLiteral("The rows of a table are not a list"));
        const QJsonArray list = it.value().toArray();
        Rows rows;
        rows.reserve(list.size());
        for (const QJsonValue &item : list) {
            if (!item.isObject())
                throw FormatError(QStringLiteral("A row is not an object"));
            rows.append(rowOf(item.toObject()));
        }
        out.append(it.key(), std::move(rows));
    }
    return out;
}

} // namespace zelmo
