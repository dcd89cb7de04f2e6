/*
 * Extracts a restore's vault files into a staging folder on a task that the constructor starts.
 * The task weighs the declared sizes against the free disk space, empties and recreates the
 * folder, then writes and syncs file by file. Its owner meets it again through the future: wait()
 * rethrows what the task threw, while stop() raises the shared flag m_stopped and waits without
 * asking for the result.
 */
#include "data/staged_vault.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/zip_reader.h"
#include "data/file_syncer.h"
#include "data/log_tags.h"

#include <QDir>
#include <QStorageInfo>

namespace zelmo {

StagedVault::StagedVault(std::shared_ptr<const ZipReader> zip, QList<Placement> placements, QString staging,
                         QString dataDir, std::shared_ptr<RestoreProgress> progress)
{
    Work work{std::move(zip), std::move(placements), std::move(staging), std::move(dataDir), std::move(progress)};
    // Of this object the task reads only m_stopped, the rest comes from its own Work; the
    // destructor waits, so the flag outlives the task.
    auto job = [this, work = std::move(work)] { run(work, m_stopped); };
    m_done = std::async(std::launch::async, std::move(job));
}

StagedVault::~StagedVault()
{
    stop();
}

void StagedVault::wait()
{
    m_done.get();
}

void StagedVault::stop() noexcept
{
    m_stopped = true;
    // After wait() the future holds no state, and waiting on it again would be undefined.
    if (m_done.valid())
        m_done.wait();
}

qint64 StagedVault::bytesOf(const ZipReader &zip, const QList<Placement> &placements)
{
    qint64 total = 0;
    for (const Placement &placement : placements)
        if (zip.contains(placement.entry))
            total += zip.sizeOf(placement.entry);
    return total;
}

void StagedVault::run(const Work &work, const std::atomic<bool> &stopped)
{
    const qint64 total = bytesOf(*work.zip, work.placements);
    // Qt gives -1 when it cannot tell the free space, and the check is then skipped.
    const qint64 room = QStorageInfo(work.dataDir).bytesAvailable();
    if (room >= 0 && total > room)
        throw AppError(QStringLiteral("The backup's files need %1 bytes; the disk has %2 free").arg(total).arg(room));
    FileOps::removeFolder(work.staging);
    // It becomes the vault, private from the first file on.
    FileOps::makePrivateFolder(work.staging);
    try {
        layOut(work, stopped);
    } catch (const std::exception &e) {
        // A stop comes from the restore's own failure, which is logged once
        // where it happened.
        if (!stopped)
            Diag::quiet(LogTags::restoreFailed, e);
        // No half-filled folder is left behind when the error travels on through the future.
        FileOps::removeFolder(work.staging);
        throw;
    }
}

void StagedVault::layOut(const Work &work, const std::atomic<bool> &stopped)
{
    const QDir staging(work.staging);
    // Each file goes to the disk while the next ones are written: the swap
    // then flushes only the folders.
    FileSyncer syncer;
    for (const Placement &placement : work.placements) {
        if (stopped)
            throw AppError(QStringLiteral("The restore stopped"));
        if (!work.zip->contains(placement.entry))
            continue;
        const QString target = staging.filePath(placement.fileName);
        work.zip->extractTo(placement.entry, target);
        syncer.add(target);
        work.progress->add(work.zip->sizeOf(placement.entry));
    }
    syncer.finish();
}

} // namespace zelmo
