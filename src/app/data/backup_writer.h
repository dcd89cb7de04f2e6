#pragma once

#include "core/row.h"
#include "data/queued_progress.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

namespace zelmo {

class DataStore;
class SqlConnection;

// Writes the backup file: a zip that opens with "data.json" (the settings
// and the live rows of the backup tables, as BackupFile lays them out), then
// the bytes of every vault file this device holds.
class BackupWriter {
public:
    // The progress hears the bytes written of the archive's total, on the
    // calling thread. The archive is written under a temporary name beside
    // the target and moved over it once complete, readable by the owner only.
    static QCoro::Task<> write(QPointer<DataStore> store, QString path, QJsonObject settings,
                               ByteProgress progress = {});

private:
    // Entry names in the archive with the files they are read from.
    using Entries = QList<std::pair<QString, QString>>;

    static QList<std::pair<QString, Rows>> readTables(SqlConnection &c);
    static Entries vaultEntries(const DataStore &store);
    static void nameBytesOnDisk(const DataStore &store, QList<std::pair<QString, Rows>> &tables);
    static void writeZip(const QString &path, const QByteArray &json, const Entries &entries,
                         const ByteProgress &report);
    static QString partialPath(const QString &path);
};

} // namespace zelmo
