/*
 * Works out the per-user data folder from the application's names and creates folders that only
 * their owner can enter. Computing a path touches no disk; ensurePrivateDir() is the separate step
 * that makes the folder.
 */
#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace zelmo {

QString AppPaths::dataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(base).filePath(
        folderFor(QCoreApplication::organizationName(), QCoreApplication::applicationName(), program));
}

QString AppPaths::folderFor(const QString &company, const QString &product, const QString &programName)
{
    const QString productFolder = cleanName(product.isEmpty() ? programName : product);
    // Tested after cleaning, so a company of only dots or blanks also loses its level instead of
    // leaving an empty one.
    const QString companyFolder = cleanName(company);
    return companyFolder.isEmpty() ? productFolder : companyFolder + QLatin1Char('/') + productFolder;
}

QString AppPaths::cleanName(const QString &name)
{
    QString out = name;
    for (QChar &ch : out)
        if (QStringView(u"<>:\"/\\|?*").contains(ch))
            ch = QLatin1Char('_');
    // Blanks go first so that dots behind them are reached: "Acme. " becomes "Acme." and then
    // "Acme".
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out.left(255);
}

bool AppPaths::ensurePrivateDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    // Every level made here is private from its first moment; the levels that
    // were there before (the user's data home) keep their mode.
    QStringList missing;
    // Climbs until a level exists, or until the root, which is its own parent. Prepending puts the
    // outermost level first, the order mkdir() needs, as it makes one level at a time.
    for (QString level = target; !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    // A failed mkdir() is fine if the folder is there by now, for instance made by another process
    // in between.
    for (const QString &level : std::as_const(missing))
        if (!QDir().mkdir(level, owner) && !QFileInfo(level).isDir())
            return false;
    // Sets the mode again because a target that existed before was skipped by the loop.
    return QFileInfo(target).isDir() && QFile::setPermissions(target, owner);
}

} // namespace zelmo
