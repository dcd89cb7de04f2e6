/*
 * Builds a zip archive in a temporary file next to its target and renames it into place once it is
 * complete. Adding an entry only records it; close() settles the sizes, writes a local header and
 * the contents for each entry, patches in the CRCs that were not known in time, then writes the
 * directory. Output holds the buffer, the running offset and the progress callback behind those
 * steps. The entry list carries offsets, sizes and CRCs from the first pass to the directory, so
 * the directory can only come last.
 */
#include "core/zip_writer.h"

#include "core/app_error.h"
#include "core/crc_pool.h"
#include "core/part_deflater.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace zelmo {

namespace {

constexpr qint64 kStep = 1 << 20;
constexpr qint64 kCopyStep = qint64(8) << 20;
constexpr int kCrcThreads = 3;
// Signature (4), version (2), flags (2), method (2), time (2) and date (2) come before the CRC: 14
// bytes.
constexpr qint64 kCrcAt = 14; // in a local header
// In a 32-bit field this value itself means "see the zip64 record", so a real size or offset must
// stay below it.
constexpr qint64 kPlainMax = 0xFFFFFFFF;
constexpr quint16 kUtf8Names = 0x0800;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
// The high byte names the system whose rules the external attributes follow; it is what makes the
// mode in the directory records count.
constexpr quint16 kMadeOnUnix = 3 << 8;

// Reads errno, so it must run before another call can change it.
QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Little-endian fields, as the zip format has them.
class Fields {
public:
    Fields &u16(quint16 v) { return put(v, 2); }
    Fields &u32(quint32 v) { return put(v, 4); }
    Fields &u64(quint64 v) { return put(v, 8); }
    Fields &bytes(const QByteArray &b)
    {
        m_bytes += b;
        return *this;
    }
    const QByteArray &data() const { return m_bytes; }

private:
    // Takes the lowest byte first: u32(0x04034b50) appends 50 4b 03 04.
    Fields &put(quint64 v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    QByteArray m_bytes;
};

// The mode a new file gets here: 0666 less the process's umask, read where
// the kernel tells it without changing it.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value is octal: "Umask: 0022" gives 0666 & ~0022 = 0644.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

} // namespace

// The temporary file under construction, written in large steps. Removed
// unless committed.
class ZipWriter::Output {
public:
    Output(const QString &target, bool privately, std::function<void(qint64)> written)
        : m_target(target), m_written(std::move(written))
    {
        // Private from the start, then given the mode of the file it
        // replaces, or a new file's.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temp = m_target + QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(attempt);
            m_fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            // Only a name already taken is worth another attempt; a different error would meet the
            // next name too.
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            throw AppError(QStringLiteral("Cannot create %1: %2").arg(m_target, errorText()));
        struct stat existing {};
        const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
        if (!privately)
            ::fchmod(m_fd, replaces ? existing.st_mode & 07777 : newFileMode());
        m_buffer.reserve(kStep);
    }
    ~Output()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(QFile::encodeName(m_temp).constData());
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Counts bytes still in the buffer as well, so it is the position the next append will have in
    // the finished file.
    qint64 offset() const { return m_offset; }
    void append(const char *data, qint64 size)
    {
        // Flushing first keeps the order: a block of kStep or more goes straight to the file
        // below, and by then nothing older is left in the buffer.
        if (m_buffer.size() + size > kStep)
            flush();
        if (size >= kStep) {
            writeAll(data, size);
        } else {
            m_buffer.append(data, size);
        }
        m_offset += size;
        m_written(size);
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    // The next size bytes of the file open as source, copied by the kernel
    // where it can (they never pass through this process), else read and
    // written in steps.
    void appendFile(int source, qint64 size, const QString &name, bool kernel)
    {
        // Both ways of copying write to the descriptor directly, so buffered bytes, such as this
        // entry's header, must be in the file first.
        flush();
        while (size > 0) {
            const qint64 step = std::min(size, kCopyStep);
            ssize_t n = -1;
            if (kernel) {
                // With null offsets the kernel moves the positions of both descriptors. If a later
                // step has to fall back to read and write, it goes on exactly where the last copy
                // ended.
                n = ::copy_file_range(source, nullptr, m_fd, nullptr, size_t(step), 0);
                if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    kernel = false;
                    continue;
                }
            } else {
                m_chunk.resize(kStep);
                n = ::read(source, m_chunk.data(), size_t(std::min(step, kStep)));
                if (n > 0)
                    writeAll(m_chunk.constData(), n);
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw AppError(QStringLiteral("Cannot read %1: %2").arg(name, errorText()));
            // The source ended before the promised size. The header already states that size, so
            // the archive cannot be completed.
            if (n == 0)
                throw AppError(QStringLiteral("Cannot read %1: it changed while it was written").arg(name));
            size -= n;
            m_offset += n;
            m_written(n);
        }
    }
    const QString &tempPath() const { return m_temp; }
    // Overwrites bytes already written (a header's fields known only later).
    void patch(qint64 at, const QByteArray &bytes)
    {
        // The bytes to overwrite may still be in the buffer. pwrite leaves the file position
        // alone, so later appends still go to the end.
        flush();
        if (::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), off_t(at)) != bytes.size())
            fail();
    }
    void commit()
    {
        flush();
        // The descriptor is given up before the result is looked at, so the destructor does not
        // close it a second time when this fails.
        if (::close(std::exchange(m_fd, -1)) != 0)
            fail();
        if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
            fail();
        // From here the temporary name no longer exists; until here the destructor removes it,
        // also after a failed close or rename.
        m_committed = true;
    }

private:
    void flush()
    {
        writeAll(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
    }
    void writeAll(const char *data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail();
            data += n;
            size -= n;
        }
    }
    [[noreturn]] void fail() const { throw AppError(QStringLiteral("Cannot write %1: %2").arg(m_target, errorText())); }

    QString m_target;
    QString m_temp;
    std::function<void(qint64)> m_written;
    int m_fd = -1;
    bool m_committed = false;
    qint64 m_offset = 0;
    QByteArray m_buffer;
    QByteArray m_chunk;
};

ZipWriter::ZipWriter(const QString &path) : m_path(path)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw AppError(QStringLiteral("Cannot create %1: no such folder").arg(path));
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // The year counts from 1980 in the top seven bits, then four bits of month and five of day; an
    // earlier clock is held at 1980.
    m_dosDate = quint16(((std::max(date.year(), 1980) - 1980) << 9) | (date.month() << 5) | date.day());
    // Seconds are kept in steps of two: 13:45:31 becomes 26624 + 1440 + 15 = 28079.
    m_dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addBytes(const QString &name, const QByteArray &bytes)
{
    addDeflated(name, PartDeflater::deflate(bytes));
}

void ZipWriter::addDeflated(const QString &name, PartDeflater::Result deflated)
{
    Entry entry;
    entry.name = name.toUtf8();
    entry.size = deflated.size;
    entry.crc = deflated.crc;
    // Must be read before the bytes are moved away on the next line.
    entry.packed = deflated.bytes.size();
    entry.bytes = std::move(deflated.bytes);
    m_entries.append(std::move(entry));
}

// Size and packed size stay 0 until close() fills them in. A source that is not null is what marks
// the entry as a file, and so as stored, everywhere below.
void ZipWriter::addFile(const QString &name, const QString &sourcePath, CrcPool::Sum known)
{
    Entry entry;
    entry.name = name.toUtf8();
    entry.source = sourcePath;
    entry.known = known;
    m_entries.append(std::move(entry));
}

void ZipWriter::setProgress(std::function<void(double)> progress)
{
    m_progress = std::move(progress);
}

qint64 ZipWriter::sizeOf(const QString &source)
{
    const QFileInfo info(source);
    if (!info.isFile())
        throw AppError(QStringLiteral("Cannot read %1").arg(source));
    return info.size();
}

bool ZipWriter::needsZip64(const Entry &entry) const
{
    // Looks at sizes only, which is all a local header holds; writeDirectory() adds the test of
    // the offset.
    return m_alwaysZip64 || entry.size >= kPlainMax || entry.packed >= kPlainMax;
}

void ZipWriter::close()
{
    // The sizes of the files as they are now (as their sums found them, when
    // they have one): a file that changes meanwhile fails the archive rather
    // than giving it an entry that lies.
    qint64 total = 0;
    for (Entry &entry : m_entries) {
        // A stored entry takes as many bytes in the archive as its file has, hence one value for
        // both.
        if (!entry.source.isNull())
            entry.size = entry.packed = entry.known.isValid() ? entry.known.stamp.size : sizeOf(entry.source);
        total += entry.packed;
    }
    // Reported in steps of a hundredth, as they are passed on to the UI.
    qint64 done = 0;
    double shown = 0;
    // Headers and the directory count in done but not in total, so the share is capped at 1. With
    // a total of 1000, 8 bytes (0.008) pass silently and 12 (0.012) are reported.
    auto written = [this, &done, &shown, total](qint64 n) {
        done += n;
        const double share = total > 0 ? std::min(1.0, double(done) / double(total)) : 1.0;
        if (m_progress && share - shown >= 0.01) {
            shown = share;
            m_progress(share);
        }
    };
    Output out(m_path, m_private, written);
    // Declared after out, so it is destroyed first, while the temporary file it reads still
    // exists.
    CrcPool readBack(kCrcThreads);
    for (Entry &entry : m_entries)
        writeEntry(out, readBack, entry);
    // Has to come before the directory, which repeats each CRC from its entry.
    fillCrcs(out, readBack.finish());
    writeDirectory(out);
    out.commit();
    if (m_progress)
        m_progress(1.0);
}

void ZipWriter::writeEntry(Output &out, CrcPool &readBack, Entry &entry)
{
    if (!entry.source.isNull()) {
        writeFile(out, readBack, entry);
        return;
    }
    // The position of the local header, not of the contents: fillCrcs() and the directory both
    // count from it.
    entry.offset = out.offset();
    writeLocalHeader(out, entry);
    out.append(entry.bytes);
    // Frees the memory as soon as the bytes are handed over. The entry cannot be written again, so
    // close() is for one call.
    entry.bytes = QByteArray();
}

// The file's sum from before is kept only when the file is the same before
// and after its bytes were copied; otherwise its CRC is read back from the
// archive, so it always tells what the archive holds.
void ZipWriter::writeFile(Output &out, CrcPool &readBack, Entry &entry)
{
    const int fd = ::open(QFile::encodeName(entry.source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(entry.source, errorText()));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Taken from the open descriptor, so it describes the file being copied even if the path comes
    // to name another.
    const FileStamp before = FileStamp::of(fd);
    const bool known = entry.known.isValid() && entry.known.stamp == before && before.size == entry.size;
    // The 0 only holds the place until fillCrcs() patches the header.
    entry.crc = known ? entry.known.crc : 0;
    entry.offset = out.offset();
    writeLocalHeader(out, entry);
    const qint64 start = out.offset();
    out.appendFile(fd, entry.size, entry.source, m_kernelCopy);
    if (known && FileStamp::of(fd) == before)
        return;
    // The index is the entry's place in the order of add() calls, by which fillCrcs() finds its
    // sum. The contents are already in the file, as appendFile() leaves nothing in the buffer.
    entry.readBack = m_readBacks++;
    readBack.add(out.tempPath(), start, entry.size);
}

void ZipWriter::fillCrcs(Output &out, const std::vector<CrcPool::Sum> &sums)
{
    for (Entry &entry : m_entries) {
        // The CRC written with the header already holds.
        if (entry.readBack < 0)
            continue;
        const CrcPool::Sum &sum = sums.at(size_t(entry.readBack));
        if (!sum.isValid())
            throw AppError(QStringLiteral("Cannot read %1 back").arg(out.tempPath()));
        entry.crc = sum.crc;
        out.patch(entry.offset + kCrcAt, Fields().u32(entry.crc).data());
    }
}

void ZipWriter::writeLocalHeader(Output &out, const Entry &entry) const
{
    const bool zip64 = needsZip64(entry);
    Fields header;
    header.u32(0x04034b50)
        .u16(zip64 ? 45 : 20)
        .u16(kUtf8Names)
        .u16(entry.source.isNull() ? kDeflated : kStored)
        .u16(m_dosTime)
        .u16(m_dosDate)
        .u32(entry.crc)
        .u32(zip64 ? quint32(kPlainMax) : quint32(entry.packed))
        .u32(zip64 ? quint32(kPlainMax) : quint32(entry.size))
        .u16(quint16(entry.name.size()))
        .u16(zip64 ? 20 : 0)
        .bytes(entry.name);
    // The extra field follows the name: 2 bytes of tag, 2 of length and 16 of sizes make the 20
    // declared above.
    if (zip64)
        header.u16(0x0001).u16(16).u64(quint64(entry.size)).u64(quint64(entry.packed));
    out.append(header.data());
}

void ZipWriter::writeDirectory(Output &out) const
{
    const qint64 start = out.offset();
    for (const Entry &entry : m_entries) {
        // A 10-byte entry that starts at 5,000,000,000 has a plain local header but needs the
        // large record here, for its offset.
        const bool zip64 = needsZip64(entry) || entry.offset >= kPlainMax;
        Fields record;
        record.u32(0x02014b50)
            .u16(kMadeOnUnix | (zip64 ? 45 : 20))
            .u16(zip64 ? 45 : 20)
            .u16(kUtf8Names)
            .u16(entry.source.isNull() ? kDeflated : kStored)
            .u16(m_dosTime)
            .u16(m_dosDate)
            .u32(entry.crc)
            .u32(zip64 ? quint32(kPlainMax) : quint32(entry.packed))
            .u32(zip64 ? quint32(kPlainMax) : quint32(entry.size))
            .u16(quint16(entry.name.size()))
            .u16(zip64 ? 28 : 0)
            .u16(0)                             // comment
            .u16(0)                             // disk
            .u16(0)                             // internal attributes
            .u32(quint32(S_IFREG | 0644) << 16) // external: a plain file, rw-r--r--
            .u32(zip64 ? quint32(kPlainMax) : quint32(entry.offset))
            .bytes(entry.name);
        if (zip64)
            record.u16(0x0001).u16(24).u64(quint64(entry.size)).u64(quint64(entry.packed)).u64(quint64(entry.offset));
        out.append(record.data());
    }
    const qint64 size = out.offset() - start;
    const qint64 count = m_entries.size();
    // 0xFFFF is the marker in the count field, so 65,534 entries still fit the plain record and
    // 65,535 do not.
    const bool zip64 = m_alwaysZip64 || count >= 0xFFFF || start >= kPlainMax || size >= kPlainMax;
    Fields end;
    if (zip64) {
        // Where the zip64 end record will start; the locator after it points back here.
        const qint64 at = out.offset();
        // The 44 is the record's length without its signature and the length field itself: 56 -
        // 12.
        end.u32(0x06064b50).u64(44).u16(kMadeOnUnix | 45).u16(45).u32(0).u32(0);
        end.u64(quint64(count)).u64(quint64(count)).u64(quint64(size)).u64(quint64(start));
        end.u32(0x07064b50).u32(0).u64(quint64(at)).u32(1);
    }
    // Written in either case, since readers look for this record first; markers in its fields send
    // them on to the zip64 one. The final zero is the length of an absent comment.
    end.u32(0x06054b50).u16(0).u16(0);
    end.u16(zip64 ? 0xFFFF : quint16(count)).u16(zip64 ? 0xFFFF : quint16(count));
    end.u32(zip64 ? quint32(kPlainMax) : quint32(size)).u32(zip64 ? quint32(kPlainMax) : quint32(start));
    end.u16(0);
    out.append(end.data());
}

} // namespace zelmo
