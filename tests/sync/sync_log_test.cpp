/*
 * Drives a SyncLog against a temporary folder and checks both places its lines go: the list in
 * memory and the file sync.log. The clock is never advanced here, so expected lines can spell out
 * the 21:05:07 prefix. Lines added before init() stay in memory alone; init() names the folder and
 * adds a start line of its own, which the counts below include. Helpers read the file back whole,
 * or create one of an exact size to test the limit.
 */
#include "core/manual_clock.h"
#include "support/diag_file.h"
#include "sync/sync_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSized(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

} // namespace

struct SyncLogTest : testing::Test {
    QTemporaryDir dir;
    // Five past nine in the evening and seven seconds, local time.
    ManualClock clock{QDateTime(QDate(2026, 3, 13), QTime(21, 5, 7, 300))};
    // Declared after the clock, because members are built in order and the log needs a finished
    // clock.
    SyncLog log{clock};
    QString path() const { return dir.filePath(QStringLiteral("sync.log")); }
};

TEST_F(SyncLogTest, LinesBeginWithTheLocalTimeAndGoToTheFileAtOnce)
{
    log.init(dir.path());
    log.add(QStringLiteral("incoming connection from 127.0.0.1"));
    EXPECT_EQ(readAll(path()), QByteArray("21:05:07 --- app started ---\n"
                                          "21:05:07 incoming connection from 127.0.0.1\n"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("21:05:07 incoming connection from 127.0.0.1"));
    // In Qt's permission bits 0x0070 is the group and 0x0007 everyone else.
    EXPECT_EQ(QFile(path()).permissions() & 0x0077, 0) << "private to the user";
}

TEST_F(SyncLogTest, AFileOverItsLimitAtStartIsMovedAside)
{
    struct Case {
        qint64 size;
        bool survives;
    };
    // The limit itself is still allowed; a single byte more moves the file away.
    for (const Case c : {Case{SyncLog::kMaxFileBytes, true}, Case{SyncLog::kMaxFileBytes + 1, false}}) {
        SCOPED_TRACE(c.size);
        QFile::remove(path() + QStringLiteral(".old"));
        writeSized(path(), c.size);
        SyncLog fresh(clock);
        fresh.init(dir.path());
        const QByteArray text = readAll(path());
        // In a file that survives, the start line follows the old x bytes, so the text cannot
        // begin with it.
        EXPECT_EQ(text.startsWith("21:05:07 --- app started ---\n"), !c.survives);
        EXPECT_EQ(QFile::exists(path() + QStringLiteral(".old")), !c.survives);
        if (!c.survives) {
            EXPECT_EQ(QFile(path() + QStringLiteral(".old")).size(), c.size);
        }
        QFile::remove(path());
    }
}

TEST_F(SyncLogTest, TheFileIsRotatedAtItsLimitKeepingOneOlderFile)
{
    log.init(dir.path());
    // Each line takes 9 bytes of time and space, 100 of message and a newline: 110 bytes.
    const QString message(100, QLatin1Char('m'));
    for (int i = 0; i < 2000; ++i)
        log.add(message);
    // At most one line past the limit.
    EXPECT_LE(QFile(path()).size(), SyncLog::kMaxFileBytes + 110);
    // The line that crosses the limit stays whole in the older file, which therefore ends up
    // larger than the limit.
    EXPECT_GT(QFile(path() + QStringLiteral(".old")).size(), SyncLog::kMaxFileBytes);
    EXPECT_LE(QFile(path() + QStringLiteral(".old")).size(), SyncLog::kMaxFileBytes + 110);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(readAll(path()).endsWith(message.toUtf8() + '\n'));
}

TEST_F(SyncLogTest, MemoryKeepsTheLast300Lines)
{
    for (int i = 1; i <= 301; ++i)
        log.add(QString::number(i));
    ASSERT_EQ(log.lines().size(), 300);
    EXPECT_EQ(log.lines().first(), QStringLiteral("21:05:07 2"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("21:05:07 301"));
    EXPECT_FALSE(QFile::exists(path())) << "nothing is written before init";
}

TEST_F(SyncLogTest, AMessageIsOneLineAndMasksWhatLooksLikeASecret)
{
    log.init(dir.path());
    log.add(QStringLiteral("hello from Asha's\nphone\r12:00:00 forged line"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("21:05:07 hello from Asha's phone 12:00:00 forged line"));
    log.add(QStringLiteral("session with a@b.example closed"));
    EXPECT_FALSE(log.lines().last().contains(QStringLiteral("a@b.example")));
    log.add(QString(5000, QLatin1Char('z')));
    EXPECT_EQ(log.lines().last().size(), 9 + SyncLog::kMaxMessageChars);
    // The start line and three messages: neither the line breaks in the first message nor the cut
    // in the last one changes the count.
    EXPECT_EQ(readAll(path()).count('\n'), 4);
}

TEST_F(SyncLogTest, AFolderThatCannotBeWrittenKeepsTheLogInMemory)
{
    DiagFile diag;
    log.init(dir.filePath(QStringLiteral("missing/folder")));
    log.add(QStringLiteral("connected to 127.0.0.1:47320"));
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(diag.text().contains(QStringLiteral("sync/sync_log:15")));
}

} // namespace zelmo
