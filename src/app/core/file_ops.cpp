#include "core/file_ops.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelmo {

namespace FileOps {

qint64 copyReplacing(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QFile in(source);
    if (!in.copy(part))
        throw AppError(QStringLiteral("Cannot copy %1: %2").arg(QFileInfo(source).fileName(), in.errorString()));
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

void removeFolder(const QString &path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        throw AppError(QStringLiteral("Cannot delete the folder %1").arg(path));
}

} // namespace FileOps

} // namespace zelmo
