#include "core/crc_pool.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace zelmo {

namespace {

quint32 crcOf(QByteArrayView bytes)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
}

} // namespace

// Regions of every size, overlapping and in any order, come back in the
// order they were given, each the CRC of just its bytes.
TEST(CrcPool, EachRegionGetsTheCrcOfItsBytesInTheOrderGiven)
{
    QTemporaryDir dir;
    QByteArray bytes(3 * (1 << 20) + 5, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QString path = dir.filePath(QStringLiteral("bytes.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    const QList<std::pair<qint64, qint64>> regions{{0, bytes.size()},
                                                   {17, (1 << 20) + 3},
                                                   {0, 0},
                                                   {bytes.size() - 1, 1},
                                                   {5, 100},
                                                   {4, 100}};
    CrcPool pool(3);
    for (const auto &[offset, size] : regions)
        pool.add(path, offset, size);
    pool.add(path);
    const std::vector<CrcPool::Sum> sums = pool.finish();
    ASSERT_EQ(sums.size(), size_t(regions.size() + 1));
    for (qsizetype i = 0; i < regions.size(); ++i) {
        EXPECT_TRUE(sums[size_t(i)].isValid());
        EXPECT_EQ(sums[size_t(i)].crc, crcOf(QByteArrayView(bytes).sliced(regions[i].first, regions[i].second))) << i;
    }
    EXPECT_EQ(sums.back().crc, crcOf(bytes)) << "the whole file";
    EXPECT_EQ(sums.back().stamp.size, bytes.size());
}

// A region the file does not hold, or a file that is not there, gives no
// sum rather than the CRC of fewer bytes; a changed file a stamp of its own.
TEST(CrcPool, ARegionPastTheEndOrAMissingFileGivesNoSum)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("twelve bytes");
    file.close();
    CrcPool pool(2);
    pool.add(path, 0, 12);
    pool.add(path, 6, 7);
    pool.add(dir.filePath(QStringLiteral("missing.bin")));
    std::vector<CrcPool::Sum> sums = pool.finish();
    EXPECT_TRUE(sums[0].isValid());
    EXPECT_FALSE(sums[1].isValid());
    EXPECT_FALSE(sums[2].isValid());

    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("!");
    file.close();
    pool.add(path);
    sums = pool.finish();
    EXPECT_NE(sums[3].stamp, sums[0].stamp);
}

} // namespace zelmo
