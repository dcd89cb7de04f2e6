/*
 * Turns one JSON row at a time into an insert: the text is parsed into fields, the key columns are
 * checked, each field is matched to a table column, and the values present are bound to a prepared
 * statement. The parsed fields, the per-column pointers to them and the statement stay in the
 * writer between calls, so rows have to be written one after another.
 */
#include "data/backup_table_writer.h"

#include "core/format_error.h"
#include "data/backup_file.h"
#include "data/data_store.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"

namespace zelmo {

namespace {

[[noreturn]] void refuse()
{
    throw FormatError(BackupFile::notABackup());
}

int indexOf(const QStringList &columns, const char *name)
{
    return int(columns.indexOf(QLatin1String(name)));
}

} // namespace

BackupTableWriter::BackupTableWriter(SqlConnection &tx, QString table, const QStringList &columns,
                                     const QStringList &keys, qint64 ts)
    : m_tx(tx),
      m_table(std::move(table)),
      m_names(columns),
      m_values(size_t(columns.size()), nullptr),
      m_tsColumn(indexOf(columns, "ts")),
      m_delColumn(indexOf(columns, "del")),
      m_sqColumn(indexOf(columns, "sq")),
      m_srcColumn(indexOf(columns, "src"))
{
    // Kept as UTF-8 so that they compare directly with the keys in the JSON text, without
    // converting each key.
    for (const QString &column : columns)
        m_columns.push_back(column.toUtf8());
    for (const QString &key : keys)
        m_keys.push_back(key.toUtf8());
    m_tsField.kind = m_delField.kind = m_sqField.kind = JsonRowReader::Kind::Integer;
    m_tsField.integer = ts;
    m_srcField.kind = JsonRowReader::Kind::Text;
    m_srcField.text = QByteArrayView("", 0);
}

void BackupTableWriter::write(QByteArrayView json, qint64 sq)
{
    const std::vector<Field> *fields = nullptr;
    try {
        fields = &m_reader.read(json);
    } catch (const FormatError &) {
        refuse();
    }
    checkKeys(*fields);
    take(*fields);
    m_sqField.integer = sq;
    SqlStatement &insert = statement();
    // Parameters count from 1 and only over the columns present, in the order statement() lists
    // them. With columns a, b, c and no value for b, a is bound at 1 and c at 2.
    int index = 1;
    for (const Field *value : m_values)
        if (value)
            bind(insert, index++, *value);
    insert.step();
}

// A row without its key cannot be put back.
void BackupTableWriter::checkKeys(const std::vector<Field> &fields) const
{
    // Looks at the last of repeated members, the one take() will use, so a valid key followed by
    // the same key as null is refused.
    for (const QByteArray &key : m_keys) {
        const Field *last = nullptr;
        for (const Field &field : fields)
            if (field.key == key)
                last = &field;
        if (!last || last->kind == JsonRowReader::Kind::Null)
            refuse();
    }
}

// Members that are no column of the table are dropped; of a member given
// twice the last counts, as in a JSON object. The stamp overrides the row's.
void BackupTableWriter::take(const std::vector<Field> &fields)
{
    // The pointers left from the previous row refer to fields of an earlier read, so none may
    // survive into this one.
    std::fill(m_values.begin(), m_values.end(), nullptr);
    if (m_seen.size() < fields.size())
        m_seen.resize(fields.size(), -1);
    for (size_t i = 0; i < fields.size(); ++i)
        if (const int column = columnOf(fields[i].key, i); column >= 0)
            m_values[size_t(column)] = &fields[i];
    const std::pair<int, const Field *> stamps[] = {{m_tsColumn, &m_tsField},
                                                    {m_delColumn, &m_delField},
                                                    {m_sqColumn, &m_sqField},
                                                    {m_srcColumn, &m_srcField}};
    for (const auto &[column, field] : stamps)
        if (column >= 0)
            m_values[size_t(column)] = field;
}

int BackupTableWriter::columnOf(QByteArrayView key, size_t position)
{
    const int guess = m_seen[position];
    // The guess is checked against the name, so a row with its members in another order costs a
    // scan but never gets a wrong column.
    if (guess >= 0 && m_columns[size_t(guess)] == key)
        return guess;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c] == key) {
            m_seen[position] = int(c);
            return int(c);
        }
    return -1;
}

// The statement stays valid while this writer alone asks the connection for
// statements.
SqlStatement &BackupTableWriter::statement()
{
    // Only the latest set of columns is remembered. Rows that alternate between two sets ask the
    // connection for a statement each time.
    bool same = m_insert && m_lastSet.size() == m_values.size();
    for (size_t c = 0; same && c < m_values.size(); ++c)
        same = m_lastSet[c] == (m_values[c] != nullptr);
    if (same)
        return *m_insert;
    m_lastSet.assign(m_values.size(), false);
    QStringList columns;
    for (size_t c = 0; c < m_values.size(); ++c)
        if (m_values[c]) {
            m_lastSet[c] = true;
            columns << m_names.at(qsizetype(c));
        }
    m_insert = &m_tx.statement(DataStore::insertSql(m_table, columns));
    return *m_insert;
}

void BackupTableWriter::bind(SqlStatement &insert, int index, const Field &field) const
{
    switch (field.kind) {
    case JsonRowReader::Kind::Null:
        insert.bindNull(index);
        return;
    case JsonRowReader::Kind::Integer:
        insert.bindInteger(index, field.integer);
        return;
    case JsonRowReader::Kind::Real:
        insert.bindReal(index, field.real);
        return;
    case JsonRowReader::Kind::Text:
        insert.bindUtf8(index, field.text);
        return;
    }
}

} // namespace zelmo
