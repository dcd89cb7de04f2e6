#include "data/backup_reader.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/format_error.h"
#include "core/off_thread.h"
#include "core/zip_reader.h"
#include "data/backup_table_writer.h"
#include "data/checkpoints_deferred.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/queued_progress.h"
#include "data/schema.h"
#include "data/sql_connection.h"
#include "data/sql_statement.h"
#include "data/staged_vault.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace zelmo {

BackupReader::Folders::Folders(const QString &vaultDir)
    : vault(vaultDir), staging(VaultSwap::stagingOf(vaultDir)), aside(VaultSwap::asideOf(vaultDir))
{
}

QCoro::Task<QJsonObject> BackupReader::restore(QPointer<DataStore> store, QString path, Progress progress,
                                               VaultSwap::Hook hook, std::shared_ptr<bool> committed)
{
    if (!committed)
        committed = std::make_shared<bool>(false);
    Database &database = store->db();
    // From here until the restore ends, every other job of the store waits
    // behind it: nothing lands in the store it replaces.
    database.hold();
    struct Release {
        QPointer<Database> database;
        ~Release()
        {
            if (database)
                database->release();
        }
    } release{&database};
    const Folders folders(store->vaultDir());
    const QString dataDir = store->dataDir();
    // Progress reaches the caller through this thread's queue while this
    // frame lives.
    QObject receiver;
    const Report report = reporterFor(&receiver, std::move(progress));

    auto read = [path, folders, dataDir, report] { return readArchive(path, folders, dataDir, report); };
    Archive archive = co_await offThread(std::move(read));
    if (!store) {
        archive.staged->stop();
        removeStaging(folders);
        co_return QJsonObject();
    }
    Plan plan = reserveNumbers(*store, *archive.data);
    plan.data = archive.data;
    plan.files = std::move(archive.files);
    plan.progress = archive.progress;

    const QJsonObject settings = archive.data->settings();
    archive.data.reset();
    const std::shared_ptr<StagedVault> staged = archive.staged;
    auto job = [staged, folders, plan = std::move(plan), hook, committed](SqlConnection &c) mutable {
        restoreInOne(c, plan, folders, hook, *staged, *committed);
    };
    std::exception_ptr failure;
    try {
        co_await database.runPastHold(std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Diag::quiet(LogTags::restoreFailed, failure);
        staged->stop();
        removeStaging(folders);
        std::rethrow_exception(failure);
    }
    co_return settings;
}

// --- reading the archive ------------------------------------------------------

// Runs off the UI thread; nothing local has changed when it fails. Once the
// vault rows are known their files start to be laid out in the staging
// folder, while every row is read as its load would read it: a row it would
// skip stops the restore before any record is written.
BackupReader::Archive BackupReader::readArchive(const QString &path, const Folders &folders, const QString &dataDir,
                                                const Report &report)
{
    Archive archive;
    std::shared_ptr<const ZipReader> zip = openArchive(path);
    archive.data = parseData(*zip);
    archive.files = archive.data->files();
    QList<StagedVault::Placement> placements = placeFiles(folders.vault, archive.files);
    const qint64 total = rowBytesOf(*archive.data) + StagedVault::bytesOf(*zip, placements);
    archive.progress = std::make_shared<RestoreProgress>(report, total);
    archive.progress->start();
    archive.staged = std::make_shared<StagedVault>(std::move(zip), std::move(placements), folders.staging, dataDir,
                                                   archive.progress);
    try {
        archive.data->checkRecords();
    } catch (...) {
        archive.staged->stop();
        removeStaging(folders);
        throw;
    }
    return archive;
}

qint64 BackupReader::rowBytesOf(const BackupData &data)
{
    qint64 bytes = 0;
    for (const SyncTable &table : SyncTable::backup())
        bytes += data.textSize(table.name);
    return bytes;
}

std::unique_ptr<ZipReader> BackupReader::openArchive(const QString &path)
{
    try {
        return std::make_unique<ZipReader>(path);
    } catch (const FormatError &) {
        throw FormatError(BackupFile::notABackup());
    }
}

std::shared_ptr<const BackupData> BackupReader::parseData(const ZipReader &zip)
{
    try {
        return std::make_shared<const BackupData>(zip.read(BackupFile::dataEntry(), BackupFile::maxDataSize));
    } catch (const FormatError &) {
        throw FormatError(BackupFile::notABackup());
    }
}

// Points each vault row at its file in this vault.
// The entry is looked up by the name the writing device gave it, which may
// be longer or hold characters this device's names do not; the bytes take
// the vault's own name for the record. Records and entries are one to one:
// a second row naming an entry or an id is refused, as each would be laid
// out again (a small archive could fill the disk).
QList<StagedVault::Placement> BackupReader::placeFiles(const QString &vaultDir, Rows &files)
{
    QList<StagedVault::Placement> placements;
    placements.reserve(files.size());
    QHash<QString, qsizetype> entries;
    QHash<QString, qsizetype> ids;
    auto once = [](QHash<QString, qsizetype> &seen, const QString &key, qsizetype row, const char *what) {
        const auto earlier = seen.constFind(key);
        if (earlier != seen.cend())
            throw FormatError(QStringLiteral("The backup cannot be restored: row %1 of \"%2\" %3 row %4")
                                  .arg(row + 1)
                                  .arg(Tables::files, QLatin1String(what))
                                  .arg(*earlier + 1));
        seen.insert(key, row);
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        Row &row = files[i];
        const QString id = row.value(QStringLiteral("id")).toString();
        const QString entry = BackupFile::vaultEntry(
            BackupFile::entryNameOf(row.value(QStringLiteral("path")).toString()));
        once(ids, id, i, "has the same id as");
        once(entries, entry, i, "names the same file as");
        const QString target = Vault::localPathIn(vaultDir, id, row.value(QStringLiteral("name")).toString());
        placements.append({entry, QFileInfo(target).fileName()});
        row.insert(QStringLiteral("path"), target);
    }
    return placements;
}

BackupReader::Report BackupReader::reporterFor(QObject *receiver, Progress progress)
{
    // Once the restore is gone its late reports are dropped.
    return queuedProgress(receiver, std::move(progress));
}

// --- writing ------------------------------------------------------------------

// Every number is taken here, on the UI thread and in order: one per table
// for the deletion marks, then one per restored row, then the built-in
// categories' when the backup has none. The rows are filled in off it.
BackupReader::Plan BackupReader::reserveNumbers(DataStore &store, const BackupData &data)
{
    Plan plan;
    plan.now = store.nowTs();
    for (const SyncTable &table : SyncTable::backup())
        plan.marks.append({table.name, store.nextSeq()});
    for (const SyncTable &table : SyncTable::backup()) {
        const qsizetype count = data.count(table.name);
        qint64 first = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const qint64 n = store.nextSeq();
            if (i == 0)
                first = n;
        }
        plan.layout.append({store.columnsOf(table.name), first});
    }
    plan.seedCategories = data.count(Tables::expenseCats) == 0;
    if (plan.seedCategories)
        for (int i = 0; i < Schema::defaultCategoryCount(); ++i)
            plan.categoryNumbers << store.nextSeq();
    return plan;
}

// The one job on the database. The vault's files are laid out on a thread
// of their own while the records are written (one waits on the disk, the
// other on SQLite); the vault moves only after the records have committed,
// and the journal written before the commit lets the next open finish a
// swap that a crash cut short: records and vault change together or not at
// all.
void BackupReader::restoreInOne(SqlConnection &c, const Plan &plan, const Folders &folders, VaultSwap::Hook hook,
                                StagedVault &staged, bool &committed)
{
    VaultSwap swap(folders.vault, std::move(hook));
    const CheckpointsDeferred deferred(c);
    try {
        c.transaction([&](SqlConnection &tx) {
            writeRecords(tx, plan);
            staged.wait();
            // The first number taken for this restore. Every restore writes a
            // row numbered from it on (the built-in categories when the
            // backup has no category), so the database holds a number that
            // high once, and only once, the transaction has committed.
            // Each staged file was flushed as it was laid out.
            swap.prepare(plan.marks.first().second, VaultSwap::Staged::OnDisk);
            swap.reach(VaultSwap::Step::Commit);
        });
    } catch (...) {
        // The staging folder is the caller's to remove once nothing writes
        // in it.
        staged.stop();
        swap.abandon();
        throw;
    }
    committed = true;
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
    for (qsizetype t = 0; t < SyncTable::backup().size(); ++t)
        writeTable(tx, plan, t);
    if (plan.seedCategories)
        Schema::insertDefaultCategories(tx, plan.now + 1, plan.categoryNumbers);
}

// Each row is read straight from its text into the table's insert, in
// turn: one row of the backup is held at a time. The vault rows, which name
// this device's files, come from the plan.
void BackupReader::writeTable(SqlConnection &tx, const Plan &plan, qsizetype index)
{
    const SyncTable &table = SyncTable::backup().at(index);
    const auto &[columns, first] = plan.layout.at(index);
    qint64 number = first;
    if (table.name == Tables::files) {
        writeFiles(tx, plan, columns, number);
        return;
    }
    BackupTableWriter writer(tx, table.name, columns, table.keys, plan.now + 1);
    RestoreProgress &progress = *plan.progress;
    auto put = [&writer, &number, &progress](QByteArrayView json) {
        writer.write(json, number++);
        progress.add(json.size());
    };
    plan.data->eachRowText(table.name, put);
}

void BackupReader::writeFiles(SqlConnection &tx, const Plan &plan, const QStringList &columns, qint64 number)
{
    const QSet<QString> known(columns.cbegin(), columns.cend());
    for (const Row &source : plan.files) {
        Row row;
        row.reserve(source.size() + 4);
        for (const Row::Entry &entry : source)
            if (known.contains(entry.first))
                row.insert(entry.first, entry.second);
        DataStore::stamp(row, plan.now + 1, number++);
        tx.statement(DataStore::insertSql(Tables::files, row.keys())).execute(row);
    }
    plan.progress->add(plan.data->textSize(Tables::files));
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
