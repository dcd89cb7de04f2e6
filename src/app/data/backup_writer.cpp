#include "data/backup_writer.h"

#include "core/app_error.h"
#include "core/off_thread.h"
#include "core/zip_writer.h"
#include "data/backup_file.h"
#include "data/data_store.h"
#include "data/sql_connection.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelmo {

QCoro::Task<> BackupWriter::write(QPointer<DataStore> store, QString path, QJsonObject settings, ByteProgress progress)
{
    // Reports may still be on their way when the archive is done: they reach
    // the caller while the store lives.
    const ByteProgress report = queuedProgress(store.data(), std::move(progress));
    QList<std::pair<QString, Rows>> tables = co_await store->db().run(&BackupWriter::readTables);
    if (!store)
        co_return;
    nameBytesOnDisk(*store, tables);
    const Entries entries = vaultEntries(*store);
    const QByteArray json = BackupFile::dataJson(settings, tables);
    auto zip = [path, json, entries, report] { writeZip(path, json, entries, report); };
    co_await offThread(std::move(zip));
}

QList<std::pair<QString, Rows>> BackupWriter::readTables(SqlConnection &c)
{
    QList<std::pair<QString, Rows>> tables;
    for (const SyncTable &table : SyncTable::backup())
        tables.append({table.name,
                       c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(SqlConnection::quoted(table.name)))});
    return tables;
}

BackupWriter::Entries BackupWriter::vaultEntries(const DataStore &store)
{
    Entries entries;
    for (const VaultFilePtr &file : store.files())
        if (store.hasLocalFile(*file))
            entries.append({BackupFile::vaultEntry(Vault::diskName(file->id, file->name)), file->path});
    return entries;
}

// A stored path may still carry the name of an older version: the rows say
// where this device keeps the bytes now, which names their entries.
void BackupWriter::nameBytesOnDisk(const DataStore &store, QList<std::pair<QString, Rows>> &tables)
{
    const QString id = QStringLiteral("id");
    const QString name = QStringLiteral("name");
    for (auto &[table, rows] : tables) {
        if (table != Tables::files)
            continue;
        for (Row &row : rows)
            if (row.value(id).typeId() == QMetaType::QString && row.value(name).typeId() == QMetaType::QString)
                row.insert(QStringLiteral("path"), store.localPathFor(row.text(id), row.text(name)));
    }
}

QString BackupWriter::partialPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

void BackupWriter::writeZip(const QString &path, const QByteArray &json, const Entries &entries,
                            const ByteProgress &report)
{
    // The backup holds the whole store and the PIN hashes. It is written
    // under a name of its own and moved over the target once complete, so a
    // failure never leaves part of an archive under the chosen name. libzip
    // gives its own temporary the mode of the file it replaces: a private
    // file there first keeps the archive private from its first byte.
    const QString partial = partialPath(path);
    const QByteArray temp = QFile::encodeName(partial);
    QFile::remove(partial);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw AppError(QStringLiteral("Cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    qint64 total = json.size();
    for (const auto &entry : entries)
        total += QFileInfo(entry.second).size();
    try {
        ZipWriter zip(partial);
        zip.setProgress([report, total](double share) { report(qint64(share * double(total)), total); });
        zip.addBytes(BackupFile::dataEntry(), json);
        for (const auto &[entry, source] : entries)
            zip.addFile(entry, source);
        zip.close();
        ::chmod(temp.constData(), S_IRUSR | S_IWUSR);
        if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
            throw AppError(
                QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

} // namespace zelmo
