/*
 * Keeps short-lived media files in a private folder until they are copied into the journal. Paths
 * come from newPath(), attachScratch() copies and deletes, and sweep() clears what is left; all
 * deletions end in discard(), which logs a failure instead of throwing.
 */
#include "journal/media_scratch.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/platform_error.h"
#include "data/journal_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelmo {

MediaScratch::MediaScratch(const QString &dataDir) : m_folder(QDir(dataDir).filePath(QStringLiteral("journal-temp"))) {}

QString MediaScratch::newPath(const QString &prefix, const QString &extension) const
{
    if (!AppPaths::ensurePrivateDir(m_folder))
        throw PlatformError(QStringLiteral("The folder for recordings could not be made"), QStringLiteral("folder"),
                            m_folder);
    const QDir dir(m_folder);
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    QString path;
    // Counts the milliseconds up until a name is free, so a second file with the same prefix in
    // one millisecond gets the next number.
    do {
        path = dir.filePath(QStringLiteral("%1_%2.%3").arg(prefix).arg(ms++).arg(extension));
    } while (QFile::exists(path));
    return path;
}

QString MediaScratch::writeDrawing(const QByteArray &png) const
{
    const QString path = newPath(QStringLiteral("drawing"), QStringLiteral("png"));
    QFile file(path);
    // NewOnly makes the open fail if the name was taken after newPath() checked it, rather than
    // overwrite that file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformError(file.errorString(), QStringLiteral("file"), path);
    // Written bytes may still sit in the buffer, so a full disk may show only at the flush.
    if (file.write(png) != png.size() || !file.flush()) {
        // Copied before close() can reset it. The partial file is removed before the throw.
        const QString error = file.errorString();
        file.close();
        QFile::remove(path);
        throw PlatformError(error, QStringLiteral("file"), path);
    }
    return path;
}

void MediaScratch::sweep() const
{
    const QDir dir(m_folder);
    // Files alone are listed, hidden ones included; subfolders stay.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        discard(dir.filePath(name), LogTag());
}

void MediaScratch::discard(const QString &path, const QString &tag)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.remove())
        Diag::quiet(tag, PlatformError(file.errorString(), QStringLiteral("remove"), path));
}

QCoro::Task<JournalMedia> attachScratch(JournalStore &journal, QString path, QString kind, QString name)
{
    // Deletes the file however the copy ends, a throw included.
    struct Discard {
        QString path;
        ~Discard() { MediaScratch::discard(path, LogTag()); }
    } discard{path};
    // Awaited here so that the deletion waits for the copy to end. The journal is held by
    // reference and must outlive the task.
    co_return co_await journal.addMedia(path, std::move(kind), std::move(name));
}

} // namespace zelmo
