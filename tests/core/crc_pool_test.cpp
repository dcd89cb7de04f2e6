#include "core/app_error.h"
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
    CrcPool pool(path, 3);
    for (const auto &[offset, size] : regions)
        pool.add(offset, size);
    const std::vector<quint32> crcs = pool.finish();
    ASSERT_EQ(crcs.size(), size_t(regions.size()));
    for (qsizetype i = 0; i < regions.size(); ++i)
        EXPECT_EQ(crcs[size_t(i)], crcOf(QByteArrayView(bytes).sliced(regions[i].first, regions[i].second))) << i;
}

// A region the file does not hold fails the whole, rather than giving a
// CRC of fewer bytes.
TEST(CrcPool, ARegionPastTheEndFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("twelve bytes");
    file.close();
    CrcPool pool(path, 2);
    pool.add(0, 12);
    pool.add(6, 7);
    EXPECT_THROW(pool.finish(), AppError);
    EXPECT_THROW(CrcPool(dir.filePath(QStringLiteral("missing.bin")), 1), AppError);
}

} // namespace zelmo
