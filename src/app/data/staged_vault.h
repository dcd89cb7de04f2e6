#pragma once

#include "data/restore_progress.h"

#include <QList>
#include <QString>

#include <atomic>
#include <future>
#include <memory>

namespace zelmo {

class ZipReader;

// A restore's vault files being laid out in the staging folder on a thread
// of their own, from the moment the vault rows are known, while the rest of
// the backup is read and written. Once laid out they are flushed to the disk.
// Going, it stops the work between two files and waits for it.
class StagedVault {
public:
    // Where one vault row's bytes come from and the name they take.
    struct Placement {
        QString entry;
        QString fileName;
    };

    // Entries are only read under the names the placements give, and never
    // written under a name taken from the archive; the folder and its files
    // are the user's alone (0700, 0600), as the vault is. Refuses files whose
    // declared sizes do not fit on the data folder's disk (when it tells its
    // free space) before any is written. Each file laid out adds its bytes
    // to the progress.
    StagedVault(std::shared_ptr<const ZipReader> zip, QList<Placement> placements, QString staging, QString dataDir,
                std::shared_ptr<RestoreProgress> progress);
    ~StagedVault();
    StagedVault(const StagedVault &) = delete;
    StagedVault &operator=(const StagedVault &) = delete;

    // Waits until the files are laid out and durable; throws what stopped
    // them. Only once.
    void wait();
    // Stops the work at the next file and waits for it; never throws.
    void stop() noexcept;

    // The bytes the placements' entries hold, once each.
    static qint64 bytesOf(const ZipReader &zip, const QList<Placement> &placements);

private:
    struct Work {
        std::shared_ptr<const ZipReader> zip;
        QList<Placement> placements;
        QString staging;
        QString dataDir;
        std::shared_ptr<RestoreProgress> progress;
    };
    static void run(const Work &work, const std::atomic<bool> &stopped);
    static void layOut(const Work &work, const std::atomic<bool> &stopped);

    std::atomic<bool> m_stopped{false};
    std::future<void> m_done;
};

} // namespace zelmo
