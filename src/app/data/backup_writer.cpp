#include "data/backup_writer.h"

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

namespace zelmo {

QCoro::Task<> BackupWriter::write(QPointer<DataStore> store, QString path, QJsonObject settings)
{
    QList<std::pair<QString, Rows>> tables = co_await store->db().run(&BackupWriter::readTables);
    if (!store)
        co_return;
    nameBytesOnDisk(*store, tables);
    const Entries entries = vaultEntries(*store);
    const QByteArray json = BackupFile::dataJson(settings, tables);
    auto zip = [path, json, entries] { writeZip(path, json, entries); };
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

void BackupWriter::writeZip(const QString &path, const QByteArray &json, const Entries &entries)
{
    // The backup holds the whole store and the PIN hashes. libzip writes its
    // temporary with the mode of the file it replaces, so a private file at
    // the target first keeps the archive private from its first byte.
    const QByteArray target = QFile::encodeName(path);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool placed = fd >= 0;
    if (placed)
        ::close(fd);
    ::chmod(target.constData(), S_IRUSR | S_IWUSR);
    try {
        ZipWriter zip(path);
        zip.addBytes(BackupFile::dataEntry(), json);
        for (const auto &[entry, source] : entries)
            zip.addFile(entry, source);
        zip.close();
    } catch (...) {
        if (placed)
            QFile::remove(path);
        throw;
    }
    ::chmod(target.constData(), S_IRUSR | S_IWUSR);
}

} // namespace zelmo
