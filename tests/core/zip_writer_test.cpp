/*
 * Writes archives with ZipWriter into temporary folders and reads them back with ZipReader, so the
 * two are tested against each other. Where unzip is installed, it gives a second opinion that does
 * not depend on the project's reader. The tests also pin what happens to the target path: it
 * changes only when close() succeeds, takes on the right mode, and has no other listed file beside
 * it afterwards.
 */
#include "core/zip_reader.h"
#include "core/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmo {

namespace {

// The same size and seed give the same bytes again, so a test can rebuild the expected content
// instead of keeping it. The array starts uninitialised, which is fine because the loop sets every
// byte.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, and
// the calling test runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// Files over several copy steps, an empty one, and bytes from memory, in
// both layouts, copied by the kernel and through this process: every entry
// reads back whole, and where unzip is installed it agrees that every
// checksum holds.
TEST(ZipWriter, EveryEntryReadsBackInBothLayouts)
{
    QTemporaryDir dir;
    // The extra 17 bytes make the size odd, so it is no multiple of any power-of-two step and a
    // copy in such steps ends on a partial one.
    const QByteArray large = randomBytes(3 * (1 << 20) + 17, 1);
    // Text over several deflated parts.
    QByteArray json;
    // Each piece is about 32 bytes, so i runs to roughly 295000. The product with 7919 passes the
    // int range near 271000, which is why i is widened to qint64 first.
    for (int i = 0; json.size() < 9 * (1 << 20); ++i)
        json += R"({"a":"repeated text","n":)" + QByteArray::number(qint64(i) * 7919 % 100003) + "},";
    writeBytes(dir.filePath(QStringLiteral("large.bin")), large);
    writeBytes(dir.filePath(QStringLiteral("empty.bin")), {});
    for (bool zip64 : {false, true}) {
        const QString path = dir.filePath(zip64 ? QStringLiteral("64.zip") : QStringLiteral("plain.zip"));
        ZipWriter zip(path);
        zip.setAlwaysZip64(zip64);
        zip.setKernelCopy(!zip64); // and the bytes through this process
        QList<double> shares;
        zip.setProgress([&shares](double share) { shares << share; });
        zip.addBytes(QStringLiteral("data.json"), json);
        zip.addFile(QStringLiteral("vault/large.bin"), dir.filePath(QStringLiteral("large.bin")));
        zip.addFile(QStringLiteral("vault/é.bin"), dir.filePath(QStringLiteral("empty.bin")));
        zip.close();

        const ZipReader reader(path);
        EXPECT_EQ(reader.read(QStringLiteral("data.json")), json) << zip64;
        EXPECT_EQ(reader.read(QStringLiteral("vault/large.bin")), large) << zip64;
        EXPECT_EQ(reader.read(QStringLiteral("vault/é.bin")), QByteArray()) << zip64;
        // Random bytes hardly shrink, so the bound allows them in full plus a fifth of the JSON.
        // An archive that stored the JSON as it is would exceed it.
        EXPECT_LT(QFileInfo(path).size(), large.size() + json.size() / 5) << "the JSON is deflated";
        // Stops the test here if no progress came, because last() must not be called on an empty
        // list.
        ASSERT_FALSE(shares.isEmpty());
        EXPECT_TRUE(std::is_sorted(shares.cbegin(), shares.cend()));
        EXPECT_DOUBLE_EQ(shares.last(), 1.0);
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
            EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}), 0) << zip64;
        }
    }
}

// A private archive stays the owner's even over a file others could read.
TEST(ZipWriter, TheArchiveTakesTheModeOfTheFileItReplacesAndNothingIsLeftBeside)
{
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    const auto shared = owner | QFile::ReadGroup | QFile::ReadOther;
    for (const bool privately : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.zip"));
        writeBytes(path, "older");
        // Each round starts from the opposite mode, yet both must end owner-only: without
        // setPrivate the mode is inherited from the owner-only file, and with it the older file's
        // wider mode is ignored.
        QFile::setPermissions(path, privately ? shared : owner);
        {
            ZipWriter zip(path);
            zip.setPrivate(privately);
            zip.addBytes(QStringLiteral("a"), "b");
            zip.close();
        }
        // Qt also reports the current user's rights as ReadUser and WriteUser. They are masked out
        // so that only the owner, group and other bits are compared.
        EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), owner) << privately;
        EXPECT_EQ(ZipReader(path).read(QStringLiteral("a")), QByteArray("b"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.zip")});
    }
}

TEST(ZipWriter, AFailureOrNoCloseLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.zip"));
    writeBytes(path, "older");
    {
        ZipWriter zip(path);
        zip.addBytes(QStringLiteral("a"), "b");
    }
    {
        ZipWriter zip(path);
        zip.addBytes(QStringLiteral("a"), "b");
        // Adding a missing file must not throw yet. The error is expected from close(), and the
        // entry added before it must not reach the target either.
        zip.addFile(QStringLiteral("gone"), dir.filePath(QStringLiteral("missing.bin")));
        EXPECT_ANY_THROW(zip.close());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("older"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.zip")});
}

} // namespace zelmo

namespace zelmo {

// A sum worked out ahead is kept while the file is unchanged; a file
// written again since (same size, other bytes) gets the CRC of what the
// archive holds.
TEST(ZipWriter, ASumFromBeforeHoldsOnlyForTheUnchangedFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.bin"));
    const QString changed = dir.filePath(QStringLiteral("changed.bin"));
    writeBytes(kept, randomBytes(70000, 4));
    writeBytes(changed, randomBytes(70000, 5));
    CrcPool pool(2);
    pool.add(kept);
    pool.add(changed);
    // Sums come back in the order of the add calls, so sums[0] belongs to kept.bin and sums[1] to
    // changed.bin.
    const std::vector<CrcPool::Sum> sums = pool.finish();
    const QByteArray now = randomBytes(70000, 6);
    // Has to happen after finish(), so that sums[1] describes the earlier bytes. The size stays
    // 70000 and cannot give the change away.
    writeBytes(changed, now);

    const QString path = dir.filePath(QStringLiteral("out.zip"));
    ZipWriter zip(path);
    zip.addFile(QStringLiteral("kept.bin"), kept, sums[0]);
    zip.addFile(QStringLiteral("changed.bin"), changed, sums[1]);
    zip.close();
    const ZipReader reader(path);
    EXPECT_EQ(reader.read(QStringLiteral("kept.bin")), randomBytes(70000, 4));
    EXPECT_EQ(reader.read(QStringLiteral("changed.bin")), now);
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}), 0);
    }
}

} // namespace zelmo
