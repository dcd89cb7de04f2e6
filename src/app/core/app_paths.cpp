#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    const QString companyFolder = cleanName(company);
    return companyFolder.isEmpty() ? productFolder : companyFolder + QLatin1Char('/') + productFolder;
}

QString AppPaths::cleanName(const QString &name)
{
    QString out = name;
    for (QChar &ch : out)
        if (QStringView(u"<>:\"/\\|?*").contains(ch))
            ch = QLatin1Char('_');
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out.left(255);
}

bool AppPaths::ensurePrivateDir(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace zelmo
