#pragma once

#include "core/row.h"
#include "data/backup_data.h"
#include "data/backup_file.h"
#include "data/restore_progress.h"
#include "data/staged_vault.h"
#include "data/vault_swap.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>

namespace zelmo {

class DataStore;
class SqlConnection;
class ZipReader;

// Restores a backup file over the data store: every record and vault file
// is replaced by the backup's, or nothing local changes. The archive is read
// and its layout checked off the UI thread; then, while its vault files are
// laid out in a staging folder beside the vault, one transaction marks the
// old rows deleted and writes the backup's, each checked as it is read (a
// bad one rolls everything back), and once it has committed the staged
// folder is swapped in for the vault (VaultSwap, which an interrupted swap
// is resolved by at open).
class BackupReader {
public:
    // Bytes of vault files laid out so far, of the total; called on the
    // restoring thread while the work runs on others.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Returns the backup's settings for the caller to apply; the caller
    // reloads the store. Throws FormatError(BackupFile::notABackup()) for
    // anything that is not a backup, a FormatError naming the table and the
    // row for the first row the loads could not read (every row is read
    // before any is written), and refuses a backup whose files do not fit on
    // the data folder's disk. The progress counts the bytes of the rows'
    // text as they are written and of the vault files as they are laid out.
    // `committed`, when given, is set once the records have been replaced,
    // also when the swap of the vault fails after that. The hook hears each
    // step of the vault's swap as it comes (a test's seam).
    static QCoro::Task<QJsonObject> restore(QPointer<DataStore> store, QString path, Progress progress = {},
                                            VaultSwap::Hook hook = {}, std::shared_ptr<bool> committed = {});

private:
    // The vault and the two folders a restore keeps beside it.
    struct Folders {
        explicit Folders(const QString &vaultDir);
        QString vault;
        QString staging; // the backup's files until the swap
        QString aside;   // the old vault during the swap
    };
    // The checked data.json and its vault rows, whose files are being laid
    // out.
    struct Archive {
        std::shared_ptr<const BackupData> data;
        Rows files;
        std::shared_ptr<RestoreProgress> progress;
        std::shared_ptr<StagedVault> staged;
    };
    // Everything the restore's transaction writes, with its change numbers.
    // The rows are read from the data as they are written; the vault rows,
    // which name this device's files, are taken from the plan.
    struct Plan {
        qint64 now = 0;
        QList<std::pair<QString, qint64>> marks;
        std::shared_ptr<const BackupData> data;
        Rows files;
        std::shared_ptr<RestoreProgress> progress;
        bool seedCategories = false;
        QList<qint64> categoryNumbers;
        // Per backup table, its columns and its first row's number.
        QList<std::pair<QStringList, qint64>> layout;
    };
    using Report = std::function<void(qint64 done, qint64 total)>;

    static Archive readArchive(const QString &path, const Folders &folders, const QString &dataDir,
                               const Report &report);
    static qint64 rowBytesOf(const BackupData &data);
    static std::unique_ptr<ZipReader> openArchive(const QString &path);
    static std::shared_ptr<const BackupData> parseData(const ZipReader &zip);
    static QList<StagedVault::Placement> placeFiles(const QString &vaultDir, Rows &files);
    static Report reporterFor(QObject *receiver, Progress progress);
    static Plan reserveNumbers(DataStore &store, const BackupData &data);
    static void restoreInOne(SqlConnection &c, const Plan &plan, const Folders &folders, VaultSwap::Hook hook,
                             StagedVault &staged, bool &committed);
    static void writeRecords(SqlConnection &tx, const Plan &plan);
    static void writeTable(SqlConnection &tx, const Plan &plan, qsizetype index);
    static void writeFiles(SqlConnection &tx, const Plan &plan, const QStringList &columns, qint64 number);
    static void removeStaging(const Folders &folders);
};

} // namespace zelmo
