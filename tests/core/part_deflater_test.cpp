#include "core/part_deflater.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <zlib.h>

namespace zelmo {

namespace {

// Text that compresses, but not to nothing: words drawn at random.
QByteArray wordy(qsizetype size, quint32 seed)
{
    static const QList<QByteArray> words{"milk", "\"title\":", "1773477000000", "passport", "{\"id\":\"t", "é😀",
                                         ",",    "\n"};
    QRandomGenerator random(seed);
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size)
        text += words.at(random.bounded(int(words.size())));
    text.truncate(size);
    return text;
}

QByteArray inflated(const QByteArray &raw, qsizetype size)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    QByteArray out(size + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

quint32 crcOf(const QByteArray &text)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(text.constData()), size_t(text.size())));
}

} // namespace

// Parts side by side make one stream that inflates to the whole text, with
// the text's own CRC, at the sizes around a part's edge.
TEST(PartDeflater, PartsMakeOneStreamOfTheWholeText)
{
    const qsizetype part = PartDeflater::partSize;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), part - 1, part, part + 1, 2 * part + 12345}) {
        const QByteArray text = wordy(size, quint32(size));
        const PartDeflater::Result result = PartDeflater::deflate(text);
        EXPECT_EQ(result.size, size);
        EXPECT_EQ(result.crc, crcOf(text)) << size;
        EXPECT_EQ(inflated(result.bytes, size), text) << size;
        if (size > part) {
            EXPECT_LT(result.bytes.size(), size / 2) << "compressed";
        }
    }
}

// Parts of uneven sizes, as a writer hands them over between rows, and an
// empty last part.
TEST(PartDeflater, UnevenPartsAndAnEmptyLastOne)
{
    const QByteArray text = wordy(3 * 1000 * 1000 + 7, 9);
    for (const QList<qsizetype> &cuts : QList<QList<qsizetype>>{{1, 2, 1'000'000, 2'999'000}, {3'000'007}, {0, 17}}) {
        PartDeflater deflater;
        qsizetype at = 0;
        for (const qsizetype cut : cuts) {
            deflater.add(text.sliced(at, cut - at));
            at = cut;
        }
        const PartDeflater::Result result = deflater.finish(text.sliced(at));
        EXPECT_EQ(result.crc, crcOf(text));
        EXPECT_EQ(inflated(result.bytes, text.size()), text);
    }
}

} // namespace zelmo
