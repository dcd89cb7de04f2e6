#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct zip;

namespace zelmo {

// Reads entries of a zip archive by the names the app gave them; nothing is
// ever extracted under a name taken from the archive. An archive in which two
// entries have one name is refused, as are entries whose size is more than
// their compressed bytes could plausibly hold (a zip bomb), and no entry
// yields more bytes than its header declares.
class ZipReader {
public:
    // The most that read() takes into memory unless told less.
    static constexpr qint64 maxRead = qint64(512) << 20;

    // Throws FormatError when the file is not a readable zip archive.
    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool contains(const QString &name) const;
    // The entry's declared size once checked as plausible; throws
    // FormatError when it is missing or implausibly large.
    qint64 sizeOf(const QString &name) const;
    // The whole entry; throws FormatError when it is missing, declares more
    // than maxSize bytes, is implausibly large or damaged.
    QByteArray read(const QString &name, qint64 maxSize = maxRead) const;
    // Streams the entry into a new file at the target path, readable by the
    // user alone (0600), stopping at its declared size.
    void extractTo(const QString &name, const QString &target) const;

private:
    qint64 indexOf(const QString &name) const;
    void indexNames();
    qint64 existingIndexOf(const QString &name) const;
    qint64 checkedSize(qint64 index) const;

    struct Closer {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> m_archive;
    qint64 m_fileSize = 0;
    QHash<QByteArray, qint64> m_names;
};

} // namespace zelmo
