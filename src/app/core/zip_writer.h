#pragma once

#include "core/crc_pool.h"
#include "core/part_deflater.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace zelmo {

// Writes a new zip archive. Nothing reaches the target until close(), which
// writes the archive under a temporary name beside it and moves it into
// place; the archive takes the mode of a file it replaces. Entries are
// streamed one after another in large steps, so a vault of gigabytes is
// never held in memory; the large-archive records (zip64) are written where
// an entry or the archive outgrows the plain ones.
class ZipWriter {
public:
    // Throws AppError when the target's folder cannot take a file.
    explicit ZipWriter(const QString &path);
    ~ZipWriter(); // without close(), discards everything
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Compressed at the fastest level, file mode 0644.
    void addBytes(const QString &name, const QByteArray &bytes);
    // Bytes deflated already, as PartDeflater gives them.
    void addDeflated(const QString &name, PartDeflater::Result deflated);
    // Stored as they are (vault files are mostly pictures and media, which
    // do not compress); read when the archive is closed. A sum worked out
    // ahead is used while the file is still what it was then; otherwise the
    // CRC is read back from the archive.
    void addFile(const QString &name, const QString &sourcePath, CrcPool::Sum known = {});
    void close();
    // Readable and writable by the owner alone, whatever the file it
    // replaces allowed, from its first byte.
    void setPrivate(bool only) { m_private = only; }
    // Hears the share written while close() runs (0 to 1), on its thread.
    void setProgress(std::function<void(double)> progress);
    // Writes the large-archive records for every entry, as a far larger
    // archive would have them (a test's seam).
    void setAlwaysZip64(bool always) { m_alwaysZip64 = always; }
    // Copies files through this process, as where the kernel refuses to
    // copy between two file systems (a test's seam).
    void setKernelCopy(bool kernel) { m_kernelCopy = kernel; }

private:
    struct Entry {
        QByteArray name;
        QByteArray bytes; // deflated, for an entry from memory
        QString source;   // stored, for an entry from a file
        CrcPool::Sum known;
        qsizetype readBack = -1; // its place among the sums read back
        quint32 crc = 0;
        qint64 size = 0;
        qint64 packed = 0;
        qint64 offset = 0;
    };
    class Output;

    void writeEntry(Output &out, CrcPool &readBack, Entry &entry);
    void fillCrcs(Output &out, const std::vector<CrcPool::Sum> &sums);
    void writeLocalHeader(Output &out, const Entry &entry) const;
    void writeFile(Output &out, CrcPool &readBack, Entry &entry);
    void writeDirectory(Output &out) const;
    bool needsZip64(const Entry &entry) const;
    static qint64 sizeOf(const QString &source);

    QString m_path;
    QList<Entry> m_entries;
    std::function<void(double)> m_progress;
    bool m_alwaysZip64 = false;
    bool m_private = false;
    bool m_kernelCopy = true;
    qsizetype m_readBacks = 0;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
};

} // namespace zelmo
