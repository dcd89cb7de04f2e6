#include "core/zip_reader.h"

#include "core/format_error.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace zelmo {

namespace {

// Deflate cannot expand data by more than about 1032 to 1.
constexpr qint64 kMaxRatio = 1100;
constexpr qint64 kChunk = 1 << 16;
// Large entries are copied in larger steps.
constexpr qint64 kCopyChunk = 1 << 20;

struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

void ZipReader::Closer::operator()(zip *archive) const
{
    zip_discard(archive);
}

ZipReader::ZipReader(const QString &path)
{
    int error = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw FormatError(QStringLiteral("Not a zip archive: %1").arg(QFileInfo(path).fileName()));
    m_archive.reset(archive);
    m_fileSize = QFileInfo(path).size();
    indexNames();
}

ZipReader::~ZipReader() = default;

qint64 ZipReader::indexOf(const QString &name) const
{
    return m_names.value(name.toUtf8(), -1);
}

// Names as the writer stored their bytes first, then as libzip reads them:
// a name not flagged UTF-8 that holds a control character reads as code
// page 437, and libzip's own lookup goes only by that reading. A name that
// two entries answer to is refused: which of them a reader took would be
// the archive's choice (libzip keeps them all).
void ZipReader::indexNames()
{
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_flags_t flags : {zip_flags_t(ZIP_FL_ENC_RAW), zip_flags_t(ZIP_FL_ENC_GUESS)})
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *name = zip_get_name(m_archive.get(), zip_uint64_t(i), flags);
            if (!name)
                continue;
            const auto known = m_names.constFind(name);
            if (known != m_names.cend() && *known != qint64(i))
                throw FormatError(QStringLiteral("Two zip entries are named \"%1\"").arg(QString::fromUtf8(name)));
            m_names.insert(name, qint64(i));
        }
}

qint64 ZipReader::existingIndexOf(const QString &name) const
{
    const qint64 index = indexOf(name);
    if (index < 0)
        throw FormatError(QStringLiteral("No entry \"%1\"").arg(name));
    return index;
}

bool ZipReader::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

qint64 ZipReader::sizeOf(const QString &name) const
{
    return checkedSize(existingIndexOf(name));
}

qint64 ZipReader::checkedSize(qint64 index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
        throw FormatError(QStringLiteral("A damaged zip entry"));
    const qint64 size = qint64(stat.size);
    const qint64 packed = qint64(stat.comp_size);
    if (packed > m_fileSize || size > packed * kMaxRatio + kChunk)
        throw FormatError(QStringLiteral("An implausibly large zip entry"));
    return size;
}

QByteArray ZipReader::read(const QString &name, qint64 maxSize) const
{
    const qint64 index = existingIndexOf(name);
    const qint64 size = checkedSize(index);
    if (size > maxSize)
        throw FormatError(QStringLiteral("An implausibly large zip entry"));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(m_archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw FormatError(QStringLiteral("Cannot read \"%1\"").arg(name));
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(size - done));
        if (n <= 0)
            throw FormatError(QStringLiteral("Cannot read \"%1\"").arg(name));
        done += n;
    }
    return bytes;
}

void ZipReader::extractTo(const QString &name, const QString &target) const
{
    const qint64 index = existingIndexOf(name);
    const qint64 size = checkedSize(index);
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(m_archive.get(), zip_uint64_t(index), 0));
    QFile out(target);
    // The user's alone from the first byte: an entry is nobody else's to read.
    if (!file || !out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner) ||
        !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw FormatError(QStringLiteral("Cannot extract \"%1\"").arg(name));
    QByteArray chunk(std::min(kCopyChunk, std::max(size, kChunk)), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            throw FormatError(QStringLiteral("Cannot read \"%1\"").arg(name));
        if (n == 0)
            break;
        done += n;
        if (done > size || out.write(chunk.constData(), n) != n)
            throw FormatError(QStringLiteral("Cannot extract \"%1\"").arg(name));
    }
    if (!out.flush())
        throw FormatError(QStringLiteral("Cannot extract \"%1\"").arg(name));
#ifdef Q_OS_LINUX
    // The bytes start on their way to the disk now, while the next entries
    // are read: a later fsync of them has little left to wait for.
    ::sync_file_range(out.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

} // namespace zelmo
