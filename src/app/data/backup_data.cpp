#include "data/backup_data.h"

#include "core/format_error.h"
#include "core/json_row_reader.h"
#include "core/json_scanner.h"
#include "data/backup_file.h"
#include "data/sync_table.h"
#include "data/table_reader.h"
#include "data/tables.h"

#include <QJsonDocument>

namespace zelmo {

namespace {

[[noreturn]] void refuse()
{
    throw FormatError(BackupFile::notABackup());
}

QJsonObject objectOf(QByteArrayView span)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(span.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        refuse();
    return doc.object();
}

bool isArray(QByteArrayView span)
{
    return span.startsWith('[');
}

} // namespace

BackupData::BackupData(QByteArray json) : m_json(std::move(json))
{
    try {
        readTop();
        checkFiles();
    } catch (const FormatError &) {
        refuse();
    }
}

// The current layout keeps its lists under "tables"; the older one has
// "tasks", "notes" and "files" at the top and the others under "extra".
// Every other member is checked in place, never parsed into values (a later
// edition's member may be large): a text that is not JSON throughout is not
// a backup.
void BackupData::readTop()
{
    bool hasSettings = false;
    QByteArrayView tables, extra;
    QHash<QString, QByteArrayView> older;
    auto member = [&](const QString &key, QByteArrayView value) {
        if (key == QLatin1String("settings")) {
            m_settings = objectOf(value);
            hasSettings = true;
        } else if (key == QLatin1String("tables")) {
            tables = value;
        } else if (key == QLatin1String("extra")) {
            extra = value;
        } else if (key == Tables::tasks || key == Tables::notes || key == Tables::files) {
            older.insert(key, value);
        } else {
            JsonScanner::check(value);
        }
    };
    JsonScanner::eachMember(m_json, member);
    if (!hasSettings)
        refuse();
    if (!tables.isNull()) {
        readTables(tables);
        for (QByteArrayView value : std::as_const(older))
            JsonScanner::check(value);
        if (!extra.isNull())
            JsonScanner::check(extra);
        return;
    }
    for (QLatin1StringView name : {Tables::tasks, Tables::notes, Tables::files}) {
        const QByteArrayView value = older.value(name);
        if (value.isNull())
            m_tables.insert(name, Table());
        else
            addTable(name, value);
    }
    if (!extra.isNull())
        readTables(extra);
}

void BackupData::readTables(QByteArrayView tables)
{
    if (!tables.startsWith('{'))
        refuse();
    auto table = [this](const QString &name, QByteArrayView rows) { addTable(name, rows); };
    JsonScanner::eachMember(tables, table);
}

// A table's rows are only found here; each is checked as it is read
// (checkedRow). The views stay valid while m_json, which is never changed,
// lives.
void BackupData::addTable(const QString &name, QByteArrayView rows)
{
    if (!isArray(rows))
        refuse();
    Table table;
    JsonScanner::eachElement(rows, [&table](QByteArrayView row) { table.rows.append(row); });
    m_tables.insert(name, std::move(table));
}

// Every item an object, and for a backup table every key column present
// and not null (a row without its key cannot be put back).
Row BackupData::checkedRow(const QString &table, QByteArrayView item)
{
    Row row = BackupFile::rowFrom(objectOf(item));
    if (const SyncTable *known = SyncTable::find(table))
        for (const QString &key : known->keys)
            if (!row.hasValue(key))
                refuse();
    return row;
}

// Vault rows name a file: the id must be a text and the path's last part a
// name, or several rows would share one file.
void BackupData::checkFiles()
{
    m_files = rows(Tables::files);
    for (const Row &row : std::as_const(m_files)) {
        const QVariant id = row.value(QStringLiteral("id"));
        const QVariant path = row.value(QStringLiteral("path"));
        if (id.typeId() != QMetaType::QString || id.toString().isEmpty() || path.typeId() != QMetaType::QString)
            refuse();
        const QString name = BackupFile::entryNameOf(path.toString());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            refuse();
    }
}

// Each table's rows as its load would read them, in the order a restore
// writes the tables. A row without the shape a backup writes is no backup's;
// one the load would skip is named.
void BackupData::checkRecords() const
{
    JsonRowReader reader;
    for (const SyncTable &table : SyncTable::backup()) {
        qsizetype number = 0;
        auto check = [&](const Row &row) {
            ++number;
            for (const QString &key : table.keys)
                if (!row.hasValue(key))
                    refuse();
            try {
                TableReader::check(table.name, row);
            } catch (const FormatError &e) {
                throw FormatError(QStringLiteral("The backup cannot be restored: row %1 of \"%2\" cannot be read (%3)")
                                      .arg(number)
                                      .arg(table.name, e.message()));
            }
        };
        // The vault rows were read once already; they are restored as read.
        if (table.name == Tables::files) {
            for (const Row &row : m_files)
                check(row);
            continue;
        }
        auto readRow = [&](QByteArrayView json) {
            Row row;
            try {
                row = reader.readRow(json);
            } catch (const FormatError &) {
                refuse();
            }
            check(row);
        };
        eachRowText(table.name, readRow);
    }
}

qint64 BackupData::textSize(const QString &table) const
{
    qint64 size = 0;
    eachRowText(table, [&size](QByteArrayView row) { size += row.size(); });
    return size;
}

qsizetype BackupData::count(const QString &table) const
{
    const auto found = m_tables.constFind(table);
    return found == m_tables.cend() ? 0 : found->rows.size();
}

void BackupData::eachRow(const QString &table, const std::function<void(Row &&)> &onRow) const
{
    auto row = [&onRow, &table](QByteArrayView item) { onRow(checkedRow(table, item)); };
    eachRowText(table, row);
}

void BackupData::eachRowText(const QString &table, const std::function<void(QByteArrayView)> &onRow) const
{
    const auto found = m_tables.constFind(table);
    if (found == m_tables.cend())
        return;
    for (QByteArrayView row : found->rows)
        onRow(row);
}

Rows BackupData::rows(const QString &table) const
{
    Rows rows;
    rows.reserve(count(table));
    eachRow(table, [&rows](Row &&row) { rows << std::move(row); });
    return rows;
}

} // namespace zelmo
