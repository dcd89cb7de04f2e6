#include "data/backup_reader.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/format_error.h"
#include "core/off_thread.h"
#include "core/zip_reader.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/schema.h"
#include "data/sql_connection.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"

#include <QDir>
#include <QFileInfo>

namespace zelmo {

BackupReader::Folders::Folders(const QString &vaultDir)
    : vault(vaultDir), staging(VaultSwap::stagingOf(vaultDir)), aside(VaultSwap::asideOf(vaultDir))
{
}

QCoro::Task<QJsonObject> BackupReader::restore(QPointer<DataStore> store, QString path, VaultSwap::Hook hook)
{
    Database &database = store->db();
    const Folders folders(store->vaultDir());
    auto read = [path, folders] { return unpack(path, folders); };
    const BackupFile::Contents contents = co_await offThread(std::move(read));
    if (!store)
        co_return QJsonObject();

    const Plan writes = planWrites(*store, contents);
    auto job = [writes, folders, hook](SqlConnection &c) { restoreInOne(c, writes, folders, hook); };
    std::exception_ptr failure;
    try {
        co_await database.run(std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Diag::quiet(LogTags::restoreFailed, failure);
        removeStaging(folders);
        std::rethrow_exception(failure);
    }
    co_return contents.settings;
}

// --- reading the archive ------------------------------------------------------

// Runs off the UI thread; nothing local has changed when it fails.
BackupFile::Contents BackupReader::unpack(const QString &path, const Folders &folders)
{
    const std::unique_ptr<ZipReader> zip = openArchive(path);
    BackupFile::Contents contents = parseData(*zip);
    stageVault(*zip, contents.tables[Tables::files], folders);
    return contents;
}

std::unique_ptr<ZipReader> BackupReader::openArchive(const QString &path)
{
    try {
        return std::make_unique<ZipReader>(path);
    } catch (const FormatError &) {
        throw FormatError(BackupFile::notABackup());
    }
}

BackupFile::Contents BackupReader::parseData(const ZipReader &zip)
{
    try {
        return BackupFile::parse(zip.read(BackupFile::dataEntry()));
    } catch (const FormatError &) {
        throw FormatError(BackupFile::notABackup());
    }
}

// Lays out the vault files of the backup in the staging folder and points
// their rows at where they will lie in the vault. Entries are only read
// under the names this app makes, never under a name from the archive.
void BackupReader::stageVault(const ZipReader &zip, Rows &files, const Folders &folders)
{
    FileOps::removeFolder(folders.staging);
    if (!QDir().mkpath(folders.staging))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(folders.staging));
    try {
        for (Row &row : files) {
            const QString name = Vault::safeName(row.value(QStringLiteral("path")).toString());
            const QString entry = BackupFile::vaultEntry(name);
            if (zip.contains(entry))
                zip.extractTo(entry, QDir(folders.staging).filePath(name));
            row.insert(QStringLiteral("path"), QDir(folders.vault).filePath(name));
        }
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::restoreFailed, e);
        removeStaging(folders);
        throw;
    }
}

// --- writing ------------------------------------------------------------------

// Every number is taken here, on the UI thread and in order: one per table
// for the deletion marks, then one per restored row, then the built-in
// categories' when the backup has none.
BackupReader::Plan BackupReader::planWrites(DataStore &store, const BackupFile::Contents &contents)
{
    Plan plan;
    plan.now = store.nowTs();
    for (const SyncTable &table : SyncTable::backup())
        plan.marks.append({table.name, store.nextSeq()});
    for (const SyncTable &table : SyncTable::backup()) {
        const QStringList known = store.columnsOf(table.name);
        Rows rows;
        for (const Row &source : contents.tables.value(table.name)) {
            Row row;
            for (const Row::Entry &entry : source)
                if (known.contains(entry.first))
                    row.insert(entry.first, entry.second);
            DataStore::stamp(row, plan.now + 1, store.nextSeq());
            rows << row;
        }
        plan.tables.append({table.name, rows});
    }
    plan.seedCategories = contents.tables.value(Tables::expenseCats).isEmpty();
    if (plan.seedCategories)
        for (int i = 0; i < Schema::defaultCategoryCount(); ++i)
            plan.categoryNumbers << store.nextSeq();
    return plan;
}

// The one job on the database. The vault moves only after the records have
// committed, and the journal written before the commit lets the next open
// finish a swap that a crash cut short: records and vault change together or
// not at all.
void BackupReader::restoreInOne(SqlConnection &c, const Plan &plan, const Folders &folders, VaultSwap::Hook hook)
{
    VaultSwap swap(folders.vault, std::move(hook));
    // The first number taken for this restore. Every restore writes a row
    // numbered from it on (the built-in categories when the backup has no
    // category), so the database holds a number that high once, and only
    // once, the transaction has committed.
    swap.prepare(plan.marks.first().second);
    try {
        c.transaction([&](SqlConnection &tx) {
            writeRecords(tx, plan);
            swap.reach(VaultSwap::Step::Commit);
        });
    } catch (...) {
        swap.abandon();
        throw;
    }
    try {
        swap.complete();
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::vaultSwap, e);
        throw;
    }
}

void BackupReader::writeRecords(SqlConnection &tx, const Plan &plan)
{
    for (const auto &[table, n] : plan.marks)
        tx.execute(QStringLiteral("UPDATE %1 SET del=1, ts=?, sq=?, src='' WHERE del=0")
                       .arg(SqlConnection::quoted(table)),
                   {plan.now, n});
    for (const auto &[table, rows] : plan.tables)
        for (const Row &row : rows)
            tx.execute(DataStore::insertSql(table, row.keys()), row.values());
    if (plan.seedCategories)
        Schema::insertDefaultCategories(tx, plan.now + 1, plan.categoryNumbers);
}

void BackupReader::removeStaging(const Folders &folders)
{
    // Once the records have committed, the staged files are the only copy
    // of the vault: the swap's journal keeps them for the next open.
    if (QFileInfo::exists(VaultSwap::journalOf(folders.vault)))
        return;
    try {
        FileOps::removeFolder(folders.staging);
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::restoreStaging, e);
    }
}

} // namespace zelmo
