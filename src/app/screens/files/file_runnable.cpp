#include "screens/files/file_runnable.h"

#include "core/zip_reader.h"
#include "data/vault_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace zelmo {

namespace {

// Firmware, disk images and program output (".bin", ".run", ".out") are
// left to their bytes: most are data, and the programs among them start
// like any other program.
bool hasProgramExtension(const QString &ext)
{
    static const QSet<QString> programs{
        QStringLiteral("exe"),  QStringLiteral("com"),  QStringLiteral("bat"),        QStringLiteral("cmd"),
        QStringLiteral("msi"),  QStringLiteral("scr"),  QStringLiteral("pif"),        QStringLiteral("cpl"),
        QStringLiteral("ps1"),  QStringLiteral("psm1"), QStringLiteral("vbs"),        QStringLiteral("vbe"),
        QStringLiteral("js"),   QStringLiteral("jse"),  QStringLiteral("wsf"),        QStringLiteral("wsh"),
        QStringLiteral("hta"),  QStringLiteral("lnk"),  QStringLiteral("reg"),        QStringLiteral("jar"),
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("zsh"),        QStringLiteral("csh"),
        QStringLiteral("ksh"),  QStringLiteral("fish"), QStringLiteral("command"),    QStringLiteral("py"),
        QStringLiteral("pyw"),  QStringLiteral("pl"),   QStringLiteral("rb"),         QStringLiteral("php"),
        QStringLiteral("lua"),  QStringLiteral("tcl"),  QStringLiteral("desktop"),    QStringLiteral("appimage"),
        QStringLiteral("elf"),  QStringLiteral("so"),   QStringLiteral("deb"),        QStringLiteral("rpm"),
        QStringLiteral("snap"), QStringLiteral("app"),  QStringLiteral("flatpakref"), QStringLiteral("pkg"),
        QStringLiteral("dmg"),  QStringLiteral("apk"),
    };
    return programs.contains(ext);
}

// The extension of the name the bytes lie under, which the desktop goes by.
QString storedExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A Java or Android program: a zip archive with its manifest.
bool isProgramArchive(const QString &path)
{
    try {
        const ZipReader zip(path);
        return zip.contains(QStringLiteral("META-INF/MANIFEST.MF")) ||
               zip.contains(QStringLiteral("AndroidManifest.xml"));
    } catch (const std::exception &) {
        return false;
    }
}

// What the first bytes say, whatever the names: a script ("#!"), an ELF or
// a DOS or Windows program, a launcher, a program archive.
bool startsLikeProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64);
    if (head.startsWith("#!") || head.startsWith("\x7f"
                                                 "ELF"))
        return true;
    // A DOS header is 64 bytes long; a shorter text starting "MZ" is none.
    if (head.startsWith("MZ") && head.size() == 64)
        return true;
    if (head.startsWith("[Desktop Entry]"))
        return true;
    file.close();
    return head.startsWith("PK\x03\x04") && isProgramArchive(path);
}

} // namespace

bool fileRunsAsProgram(const VaultFile &file)
{
    if (hasProgramExtension(file.ext()) || hasProgramExtension(storedExtension(file.path)))
        return true;
    const QFileInfo bytes(file.path);
    if (!bytes.exists())
        return false;
    if (bytes.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser))
        return true;
    return startsLikeProgram(file.path);
}

} // namespace zelmo
