#pragma once

#include "core/row.h"
#include "data/backup_file.h"
#include "data/vault_swap.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

namespace zelmo {

class DataStore;
class SqlConnection;
class ZipReader;

// Restores a backup file over the data store: every record and vault file
// is replaced by the backup's, or nothing local changes. The archive is read
// and checked and its vault files are laid out in a staging folder beside
// the vault; then one transaction marks the old rows deleted and writes the
// backup's, and once it has committed the staged folder is swapped in for
// the vault (VaultSwap, which an interrupted swap is resolved by at open).
class BackupReader {
public:
    // Returns the backup's settings for the caller to apply; the caller
    // reloads the store. Throws FormatError(BackupFile::notABackup()) for
    // anything that is not a backup. The hook hears each step of the vault's
    // swap as it comes (a test's seam).
    static QCoro::Task<QJsonObject> restore(QPointer<DataStore> store, QString path, VaultSwap::Hook hook = {});

private:
    // The vault and the two folders a restore keeps beside it.
    struct Folders {
        explicit Folders(const QString &vaultDir);
        QString vault;
        QString staging; // the backup's files until the swap
        QString aside;   // the old vault during the swap
    };
    // Everything the restore's transaction writes, with its change numbers.
    struct Plan {
        qint64 now = 0;
        QList<std::pair<QString, qint64>> marks;
        QList<std::pair<QString, Rows>> tables;
        bool seedCategories = false;
        QList<qint64> categoryNumbers;
    };

    static BackupFile::Contents unpack(const QString &path, const Folders &folders);
    static std::unique_ptr<ZipReader> openArchive(const QString &path);
    static BackupFile::Contents parseData(const ZipReader &zip);
    static void stageVault(const ZipReader &zip, Rows &files, const Folders &folders);
    static Plan planWrites(DataStore &store, const BackupFile::Contents &contents);
    static void restoreInOne(SqlConnection &c, const Plan &plan, const Folders &folders, VaultSwap::Hook hook);
    static void writeRecords(SqlConnection &tx, const Plan &plan);
    static void removeStaging(const Folders &folders);
};

} // namespace zelmo
