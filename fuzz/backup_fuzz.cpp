// Feeds each input to the backup readers as a backup file would reach them.
// Everything is written under one temporary folder; nothing reads or writes
// the user's data folder.

#include "core/app_error.h"
#include "core/zip_reader.h"
#include "data/backup_file.h"
#include "data/tables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace zelmo {

namespace {

struct Scratch {
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("backup.zip"));
    QString extracted = dir.filePath(QStringLiteral("entry"));
};

Scratch &scratch()
{
    static Scratch folder;
    return folder;
}

void readArchive(const QString &path, const QString &target)
{
    const ZipReader zip(path);
    if (!zip.contains(BackupFile::dataEntry()))
        return;
    const BackupFile::Contents contents = BackupFile::parse(zip.read(BackupFile::dataEntry()));
    // Entries are looked up under names the rows give, and extracted only
    // under a name of ours.
    for (const Row &row : contents.tables.value(Tables::files)) {
        const QString entry = BackupFile::vaultEntry(row.value(QStringLiteral("path")).toString());
        if (zip.contains(entry)) {
            QFile::remove(target);
            zip.extractTo(entry, target);
        }
    }
}

} // namespace

} // namespace zelmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zelmo;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The bytes as a data.json of their own, then as a whole backup file.
    try {
        BackupFile::parse(bytes);
    } catch (const AppError &) {
    }
    Scratch &folder = scratch();
    QFile file(folder.archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    try {
        readArchive(folder.archive, folder.extracted);
    } catch (const AppError &) {
    }
    return 0;
}
