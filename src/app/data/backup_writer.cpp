#include "data/backup_writer.h"

#include "core/off_thread.h"
#include "core/zip_writer.h"
#include "data/backup_file.h"
#include "data/backup_json.h"
#include "data/data_store.h"
#include "data/sql_connection.h"
#include "data/vault.h"

#include <QFileInfo>

#include <memory>

namespace zelmo {

namespace {

constexpr int kSumThreads = 3;

} // namespace

QCoro::Task<> BackupWriter::write(QPointer<DataStore> store, QString path, QJsonObject settings, ByteProgress progress)
{
    // Reports may still be on their way when the archive is done: they reach
    // the caller while the store lives.
    const ByteProgress report = queuedProgress(store.data(), std::move(progress));
    const QString vaultDir = store->vaultDir();
    const Entries entries = vaultEntries(*store);
    // The vault files' sums are worked out on other cores while the worker
    // writes the text.
    auto sums = std::make_shared<CrcPool>(kSumThreads);
    for (const auto &entry : entries)
        sums->add(entry.second);
    auto readJson = [settings, vaultDir](SqlConnection &c) { return BackupJson::write(c, settings, vaultDir); };
    PartDeflater::Result json = co_await store->db().run(std::move(readJson));
    if (!store)
        co_return;
    auto zip = [path, json = std::move(json), entries, sums, report]() mutable {
        writeZip(path, std::move(json), entries, sums->finish(), report);
    };
    co_await offThread(std::move(zip));
}

BackupWriter::Entries BackupWriter::vaultEntries(const DataStore &store)
{
    Entries entries;
    for (const VaultFilePtr &file : store.files())
        if (store.hasLocalFile(*file))
            entries.append({BackupFile::vaultEntry(Vault::diskName(file->id, file->name)), file->path});
    return entries;
}

void BackupWriter::writeZip(const QString &path, PartDeflater::Result json, const Entries &entries,
                            const std::vector<CrcPool::Sum> &sums, const ByteProgress &report)
{
    // The backup holds the whole store and the PIN hashes: private from its
    // first byte, and written under a name of its own until it is complete,
    // so a failure never leaves part of an archive under the chosen name.
    qint64 total = json.bytes.size();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CrcPool::Sum &sum = sums.at(size_t(i));
        total += sum.isValid() ? sum.stamp.size : QFileInfo(entries[i].second).size();
    }
    ZipWriter zip(path);
    zip.setPrivate(true);
    zip.setProgress([report, total](double share) { report(qint64(share * double(total)), total); });
    zip.addDeflated(BackupFile::dataEntry(), std::move(json));
    for (qsizetype i = 0; i < entries.size(); ++i)
        zip.addFile(entries[i].first, entries[i].second, sums.at(size_t(i)));
    zip.close();
}

} // namespace zelmo
