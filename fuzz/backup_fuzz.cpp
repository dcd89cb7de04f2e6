// Feeds each input to what a restore runs, as a backup file would reach it:
// the bytes as a data.json of their own, then as a whole backup file. The
// rows are read as the loads read them (BackupData::checkRecords), then
// written by the restore's writers into an in-memory database of the app's
// schema, which each input's transaction leaves empty again. Nothing reads
// or writes the user's data folder.
//
// What the check let through must write and read back as the loads read:
// a row it passed that the writer refuses, or that comes back as a row the
// load would skip, stops the run.

#include "core/app_error.h"
#include "core/format_error.h"
#include "core/zip_reader.h"
#include "data/backup_data.h"
#include "data/backup_file.h"
#include "data/backup_table_writer.h"
#include "data/data_store.h"
#include "data/schema.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/table_reader.h"
#include "data/tables.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zelmo {

namespace {

struct Scratch {
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("backup.zip"));
    QString extracted = dir.filePath(QStringLiteral("entry"));
};

Scratch &scratch()
{
    static Scratch folder;
    return folder;
}

SqlConnection &database()
{
    static SqlConnection connection(QStringLiteral(":memory:"));
    static const bool made = [] {
        Schema::createAllTables(connection);
        return true;
    }();
    Q_UNUSED(made);
    return connection;
}

// Thrown to roll each input's transaction back.
struct Undo {};

[[noreturn]] void disagree(const char *what, const QString &table, const std::exception &e)
{
    std::fprintf(stderr, "%s in \"%s\": %s\n", what, qPrintable(table), e.what());
    std::abort();
}

// As BackupReader::writeFiles: the vault rows as read once, their columns
// kept.
void writeFiles(SqlConnection &tx, const BackupData &data)
{
    const QStringList columns = tx.columnsOf(Tables::files);
    const QSet<QString> known(columns.cbegin(), columns.cend());
    qint64 number = 0;
    for (const Row &source : data.files()) {
        Row row;
        for (const Row::Entry &entry : source)
            if (known.contains(entry.first))
                row.insert(entry.first, entry.second);
        DataStore::stamp(row, 1, ++number);
        tx.statement(DataStore::insertSql(Tables::files, row.keys())).execute(row);
    }
}

void writeTable(SqlConnection &tx, const BackupData &data, const SyncTable &table)
{
    if (table.name == Tables::files) {
        writeFiles(tx, data);
        return;
    }
    BackupTableWriter writer(tx, table.name, tx.columnsOf(table.name), table.keys, 1);
    qint64 number = 0;
    auto put = [&](QByteArrayView json) {
        try {
            writer.write(json, ++number);
        } catch (const FormatError &e) {
            disagree("a row the check passed was refused by the writer", table.name, e);
        }
    };
    data.eachRowText(table.name, put);
}

void readBack(SqlConnection &tx, const SyncTable &table)
{
    auto read = [&table](Row &&row) {
        try {
            TableReader::check(table.name, row);
        } catch (const FormatError &e) {
            disagree("a restored row the load would skip", table.name, e);
        }
    };
    tx.each(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(SqlConnection::quoted(table.name)), read);
}

void restoreRows(const BackupData &data)
{
    data.checkRecords();
    auto write = [&data](SqlConnection &tx) {
        for (const SyncTable &table : SyncTable::backup())
            writeTable(tx, data, table);
        for (const SyncTable &table : SyncTable::backup())
            readBack(tx, table);
        throw Undo();
    };
    try {
        database().transaction(write);
    } catch (const Undo &) {
    }
}

void readArchive(const QString &path, const QString &target)
{
    const ZipReader zip(path);
    if (!zip.contains(BackupFile::dataEntry()))
        return;
    const BackupData data(zip.read(BackupFile::dataEntry(), BackupFile::maxDataSize));
    restoreRows(data);
    // Entries are looked up under names the rows give, and extracted only
    // under a name of ours.
    for (const Row &row : data.files()) {
        const QString entry = BackupFile::vaultEntry(
            BackupFile::entryNameOf(row.value(QStringLiteral("path")).toString()));
        if (zip.contains(entry)) {
            QFile::remove(target);
            zip.extractTo(entry, target);
        }
    }
}

} // namespace

} // namespace zelmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zelmo;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // SQLite's own refusals (a constraint, a text too long) are a failed
    // restore like any other.
    try {
        restoreRows(BackupData(bytes));
    } catch (const AppError &) {
    }
    Scratch &folder = scratch();
    QFile file(folder.archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    try {
        readArchive(folder.archive, folder.extracted);
    } catch (const AppError &) {
    }
    return 0;
}
