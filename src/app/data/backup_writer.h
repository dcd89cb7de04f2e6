#pragma once

#include "core/crc_pool.h"
#include "core/part_deflater.h"
#include "data/queued_progress.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>
#include <vector>

namespace zelmo {

class DataStore;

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

    static Entries vaultEntries(const DataStore &store);
    static void writeZip(const QString &path, PartDeflater::Result json, const Entries &entries,
                         const std::vector<CrcPool::Sum> &sums, const ByteProgress &report);
};

} // namespace zelmo
