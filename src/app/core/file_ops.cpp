#include "core/file_ops.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelmo {

namespace FileOps {

namespace {

// Writes a fresh copy of source at part, readable by the owner only: a
// copy keeps none of the source's mode, exec bits least of all.
void copyPrivately(const QString &source, const QString &part)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), in.errorString()));
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), out.errorString()));
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    while (true) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got == 0)
            break;
        if (got < 0 || out.write(chunk.constData(), got) != got) {
            const QString why = got < 0 ? in.errorString() : out.errorString();
            out.close();
            QFile::remove(part);
            throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), why));
        }
    }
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

} // namespace FileOps

} // namespace zelmo
