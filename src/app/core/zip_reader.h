#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;

namespace zelmo {

// Reads entries of a zip archive by the names the app gave them; nothing is
// ever extracted under a name taken from the archive. Entries whose size is
// more than their compressed bytes could plausibly hold (a zip bomb) are
// refused.
class ZipReader {
public:
    // Throws FormatError when the file is not a readable zip archive.
    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool contains(const QString &name) const;
    // The whole entry; throws FormatError when it is missing, implausibly
    // large or damaged.
    QByteArray read(const QString &name) const;
    // Streams the entry into a new file at the target path.
    void extractTo(const QString &name, const QString &target) const;

private:
    qint64 indexOf(const QString &name) const;
    qint64 checkedSize(qint64 index) const;

    struct Closer {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> m_archive;
    qint64 m_fileSize = 0;
};

} // namespace zelmo
