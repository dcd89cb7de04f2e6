/*
 * Compresses a text in parallel pieces and joins them in order. add() and finish() hand each part
 * to start(), which runs deflated() on a thread of its own; finish() then concatenates the bytes
 * and combines the checksums. m_settled counts the futures at the front of m_parts that were
 * already waited for, so those behind it may still be running.
 */
#include "core/part_deflater.h"

#include "core/app_error.h"

#include <zlib.h>

#include <algorithm>
#include <thread>

namespace zelmo {

PartDeflater::~PartDeflater()
{
    // get() leaves a future invalid, and when it throws in finish() the list still holds such
    // futures; waiting on one is undefined.
    for (std::future<Part> &part : m_parts)
        if (part.valid())
            part.wait();
}

void PartDeflater::add(QByteArray part)
{
    start(std::move(part), false);
}

void PartDeflater::start(QByteArray part, bool last)
{
    // No more parts at once than the machine has cores.
    const size_t most = std::max(1u, std::thread::hardware_concurrency());
    while (m_parts.size() - m_settled >= most)
        m_parts[m_settled++].wait();
    m_parts.push_back(std::async(std::launch::async, &PartDeflater::deflated, std::move(part), last));
}

PartDeflater::Result PartDeflater::finish(QByteArray last)
{
    start(std::move(last), true);
    std::vector<Part> parts;
    parts.reserve(m_parts.size());
    // Every part has ended before the first get(), which rethrows an exception from its part.
    for (std::future<Part> &part : m_parts)
        part.wait();
    for (std::future<Part> &part : m_parts)
        parts.push_back(part.get());
    m_parts.clear();
    m_settled = 0;
    Result result;
    qsizetype packed = 0;
    for (const Part &part : parts)
        packed += part.bytes.size();
    result.bytes.reserve(packed);
    uLong crc = crc32_z(0, nullptr, 0);
    for (const Part &part : parts) {
        result.bytes += part.bytes;
        // Combining needs the length of the text behind the second checksum, not its packed size.
        crc = crc32_combine64(crc, part.crc, part.size);
        result.size += part.size;
    }
    result.crc = quint32(crc);
    return result;
}

PartDeflater::Result PartDeflater::deflate(const QByteArray &text)
{
    PartDeflater deflater;
    qsizetype at = 0;
    // The comparison is strict so that finish() gets the remainder: 4 MiB is one add() and a full
    // last part, and an empty text is a single empty last part.
    for (; text.size() - at > partSize; at += partSize)
        deflater.add(text.sliced(at, partSize));
    return deflater.finish(text.sliced(at));
}

// Raw deflate at the fastest level: a store's JSON shrinks nearly as well,
// in a third of the time.
PartDeflater::Part PartDeflater::deflated(QByteArray text, bool last)
{
    Part part;
    part.size = text.size();
    part.crc = quint32(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(text.constData()), size_t(text.size())));
    z_stream stream{};
    // Negative window bits make zlib write raw deflate, without header or trailer, so the parts
    // can be joined.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AppError(QStringLiteral("Cannot compress"));
    part.bytes = QByteArray(qsizetype(deflateBound(&stream, uLong(text.size()))) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(text.data());
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(part.bytes.data());
    stream.avail_out = uInt(part.bytes.size());
    const int rc = ::deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // After a flush, a full output buffer could mean that more is pending, so room must be left
    // over.
    const bool done = last ? rc == Z_STREAM_END : rc == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    part.bytes.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!done)
        throw AppError(QStringLiteral("Cannot compress"));
    return part;
}

} // namespace zelmo
