#include "screens/files/file_runnable.h"

#include "data/vault_file.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace zelmo {

namespace {

bool hasProgramExtension(const QString &ext)
{
    static const QSet<QString> programs{
        QStringLiteral("exe"), QStringLiteral("com"),  QStringLiteral("bat"),        QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"),  QStringLiteral("pif"),        QStringLiteral("cpl"),
        QStringLiteral("ps1"), QStringLiteral("psm1"), QStringLiteral("vbs"),        QStringLiteral("vbe"),
        QStringLiteral("js"),  QStringLiteral("jse"),  QStringLiteral("wsf"),        QStringLiteral("wsh"),
        QStringLiteral("hta"), QStringLiteral("lnk"),  QStringLiteral("reg"),        QStringLiteral("jar"),
        QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),        QStringLiteral("csh"),
        QStringLiteral("ksh"), QStringLiteral("fish"), QStringLiteral("command"),    QStringLiteral("py"),
        QStringLiteral("pyw"), QStringLiteral("pl"),   QStringLiteral("rb"),         QStringLiteral("php"),
        QStringLiteral("lua"), QStringLiteral("tcl"),  QStringLiteral("desktop"),    QStringLiteral("appimage"),
        QStringLiteral("run"), QStringLiteral("bin"),  QStringLiteral("elf"),        QStringLiteral("so"),
        QStringLiteral("deb"), QStringLiteral("rpm"),  QStringLiteral("flatpakref"), QStringLiteral("snap"),
        QStringLiteral("app"), QStringLiteral("pkg"),  QStringLiteral("dmg"),        QStringLiteral("apk"),
        QStringLiteral("out"),
    };
    return programs.contains(ext);
}

// What the bytes say, whatever the name: an ELF or PE program, a script
// starting with "#!", a launcher.
bool looksLikeProgram(const QString &path)
{
    static const QStringList kinds{
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/javascript"),
        QStringLiteral("application/x-php"),
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const QString &kind : kinds) {
        if (type.inherits(kind))
            return true;
    }
    return false;
}

} // namespace

bool fileRunsAsProgram(const VaultFile &file)
{
    if (hasProgramExtension(file.ext()))
        return true;
    const QFileInfo bytes(file.path);
    if (!bytes.exists())
        return false;
    if (bytes.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser))
        return true;
    return looksLikeProgram(file.path);
}

} // namespace zelmo
