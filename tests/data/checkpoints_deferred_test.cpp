#include "data/checkpoints_deferred.h"
#include "data/sql_connection.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

qint64 autoCheckpoint(SqlConnection &c)
{
    return c.query(QStringLiteral("PRAGMA wal_autocheckpoint"))
        .value(0)
        .value(QStringLiteral("wal_autocheckpoint"))
        .toLongLong();
}

} // namespace

// A large commit leaves its pages in the log while the guard lives; the
// connection's own setting is back afterwards, also when the work threw, and
// the next write copies them.
TEST(CheckpointsDeferred, KeepsALargeCommitInTheLogAndPutsTheSettingBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    SqlConnection c(path);
    c.makeDurable();
    c.query(QStringLiteral("PRAGMA wal_autocheckpoint=50"));
    c.execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    const QByteArray text(4000, 'x');
    auto fill = [&](int rows) {
        c.transaction([&](SqlConnection &tx) {
            for (int i = 0; i < rows; ++i)
                tx.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromLatin1(text)});
        });
    };
    const qint64 fileBefore = QFileInfo(path).size();
    {
        const CheckpointsDeferred deferred(c);
        EXPECT_EQ(autoCheckpoint(c), 0);
        fill(200);
    }
    EXPECT_EQ(autoCheckpoint(c), 50);
    EXPECT_EQ(QFileInfo(path).size(), fileBefore);
    fill(1);
    EXPECT_GT(QFileInfo(path).size(), fileBefore + 200 * 4000);

    try {
        const CheckpointsDeferred deferred(c);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(autoCheckpoint(c), 50);
}

} // namespace zelmo
