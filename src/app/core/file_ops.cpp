/*
 * Copies, moves, deletes and flushes files and folders, and turns a failed operation into an
 * AppError. Qt's file classes do the copying, moving and removing, while a small owner of a POSIX
 * descriptor does what must reach the disk, since fsync needs one. A move tries a rename first and
 * falls back on the copy. Copies and moves do not flush by themselves: a caller that needs them to
 * last calls the sync functions afterwards.
 */
#include "core/file_ops.h"

#include "core/app_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelmo {

namespace FileOps {

namespace {

// A descriptor of the C library, closed when it goes out of scope.
class Descriptor {
public:
    // O_CLOEXEC keeps the descriptor out of programs the process starts. When the open fails the
    // constructor throws, so the destructor does not run and there is nothing to close.
    Descriptor(const QString &path, int flags, mode_t mode = 0)
        : m_path(path), m_fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode))
    {
        if (m_fd < 0)
            fail(QStringLiteral("Cannot open"));
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    void write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        // One write may take fewer bytes than asked: of 100 bytes, a write of 60 leaves 40 for the
        // next round. EINTR means a signal came before anything was written, so the same bytes are
        // tried again.
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(QStringLiteral("Cannot write"));
            done += n;
        }
    }
    void sync()
    {
        if (::fsync(m_fd) != 0)
            fail(QStringLiteral("Cannot flush"));
    }

private:
    // Reads errno, so nothing that may change it can come between the failing system call and
    // this.
    [[noreturn]] void fail(const QString &what) const
    {
        throw AppError(QStringLiteral("%1 %2: %3").arg(what, m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }

    QString m_path;
    int m_fd;
};

// Writes a fresh copy of source at part, readable by the owner only: a
// copy keeps none of the source's mode, exec bits least of all.
void copyPrivately(const QString &source, const QString &part)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), in.errorString()));
    QFile out(part);
    // NewOnly fails when the file exists, so the caller removes a stale part first. The
    // permissions apply as the file is created, not afterwards.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), out.errorString()));
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    while (true) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got == 0)
            break;
        if (got < 0 || out.write(chunk.constData(), got) != got) {
            // Taken before close() and remove(), which can reset the error.
            const QString why = got < 0 ? in.errorString() : out.errorString();
            out.close();
            QFile::remove(part);
            throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), why));
        }
    }
    // QFile buffers its writes, so a full disk may show only here; without the check a cut copy
    // would be renamed into place.
    if (!out.flush()) {
        const QString why = out.errorString();
        out.close();
        QFile::remove(part);
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), why));
    }
}

} // namespace

qint64 copyReplacing(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    copyPrivately(source, part);
    // QFile::rename does not overwrite, so the old file has to go first, and it goes only once the
    // whole copy has succeeded.
    QFile::remove(target);
    QFile copy(part);
    if (!copy.rename(target)) {
        QFile::remove(part);
        throw AppError(QStringLiteral("Cannot store %1: %2").arg(QFileInfo(target).fileName(), copy.errorString()));
    }
    return QFileInfo(target).size();
}

void moveReplacing(const QString &source, const QString &target)
{
    // Checked before the target is removed: otherwise a missing source would cost the caller the
    // old target.
    if (!QFileInfo::exists(source))
        throw AppError(QStringLiteral("%1 is not here").arg(QFileInfo(source).fileName()));
    QFile::remove(target);
    if (QFile::rename(source, target))
        return;
    copyReplacing(source, target);
    remove(source);
}

void remove(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        throw AppError(QStringLiteral("Cannot delete %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

void makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(path));
}

void removeFolder(const QString &path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        throw AppError(QStringLiteral("Cannot delete the folder %1").arg(path));
}

void syncFile(const QString &path)
{
    Descriptor(path, O_RDONLY).sync();
}

void syncFolder(const QString &path)
{
    Descriptor(path, O_RDONLY | O_DIRECTORY).sync();
}

void syncTree(const QString &path)
{
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        syncFile(files.next());
    syncFolders(path);
}

void syncFolders(const QString &path)
{
    QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        syncFolder(folders.next());
    syncFolder(path);
}

void writeSynced(const QString &path, const QByteArray &bytes)
{
    {
        Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
        file.write(bytes);
        file.sync();
    }
    // A new file's name is an entry of its folder, so without this the flushed bytes could be out
    // of reach after a power cut.
    syncFolder(QFileInfo(path).absolutePath());
}

QString identity(const QString &path)
{
    // lstat looks at a link itself, not at what it points to. Device 2049 and inode 77 give
    // "2049:77".
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
}

void mergeInto(const QString &folder, const QString &target)
{
    if (!QDir().mkpath(target))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(target));
    const QDir from(folder), into(target);
    for (const QString &name : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // exists() follows links and is false for a dangling one, hence the second test. What the
        // target already has stays, and the folder's entry of that name goes with the folder
        // below.
        if (QFileInfo::exists(into.filePath(name)) || QFileInfo(into.filePath(name)).isSymLink())
            continue;
        if (!QDir().rename(from.filePath(name), into.filePath(name)))
            throw AppError(QStringLiteral("Cannot move %1 into %2").arg(name, target));
    }
    removeFolder(folder);
}

} // namespace FileOps

} // namespace zelmo
