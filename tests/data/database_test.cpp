/*
 * Runs an asynchronous SQLite wrapper against a real database file in a temporary directory. A
 * call on Database gives back a QCoro task, and runTask waits for it and returns its value or
 * throws its exception. Work in several steps goes into a job that is handed a SqlConnection, and
 * what the job returns or throws comes back through the same kind of task.
 */
#include "core/drain_events.h"
#include "data/database.h"
#include "data/sql_connection.h"
#include "data/sql_error.h"
#include "data/sql_statement.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelmo {

namespace {

// A new fixture is built for each test, so each starts with an empty table in a file of its own.
// Member order matters: path is built from dir, and db is destroyed before the directory it lives
// in.
struct DatabaseTest : testing::Test {
    QTemporaryDir dir;
    Database db;
    QString path = dir.filePath(QStringLiteral("test.db"));

    void SetUp() override
    {
        runTask(db.open(path));
        runTask(db.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT UNIQUE)")));
    }
};

} // namespace

TEST_F(DatabaseTest, JobsRunInTheOrderTheyWereIssued)
{
    // The tasks are kept and not awaited, so writes may still be waiting when the read is issued
    // after them.
    std::vector<QCoro::Task<qint64>> writes;
    for (int i = 0; i < 200; ++i)
        writes.push_back(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QStringLiteral("v%1").arg(i)}));
    QCoro::Task<Rows> read = db.query(QStringLiteral("SELECT v FROM t ORDER BY id"));
    const Rows rows = runTask(std::move(read));
    ASSERT_EQ(rows.size(), 200) << "the read ran before writes issued earlier";
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(rows[i].value(QStringLiteral("v")), QStringLiteral("v%1").arg(i));
    // The result is the number of rows changed. A last inserted id would run from 1 to 200 here.
    for (QCoro::Task<qint64> &write : writes)
        EXPECT_EQ(runTask(std::move(write)), 1);
}

TEST_F(DatabaseTest, ErrorsCarrySqlitesMessage)
{
    try {
        runTask(db.query(QStringLiteral("SELEKT 1")));
        FAIL();
    } catch (const SqlError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("syntax error"))) << e.what();
    }
    runTask(db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('x')")));
    try {
        runTask(db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('x')")));
        FAIL();
    } catch (const SqlError &e) {
        // SQLite's extended code is compared here: 2067 = 19 + 8 * 256. The plain
        // SQLITE_CONSTRAINT, 19, would not match.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("UNIQUE constraint failed"))) << e.what();
    }
    // SQLite alone would run this with the unbound parameter as NULL, so the refusal has to come
    // from the layer above it.
    EXPECT_THROW(runTask(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {})), SqlError);
}

// An SQL error and an exception of the job's own must both undo the insert that had succeeded
// before them, and reach the caller with their type unchanged.
TEST_F(DatabaseTest, AFailingTransactionLeavesNothingBehind)
{
    auto job = [](SqlConnection &c) {
        c.execute(QStringLiteral("INSERT INTO t (v) VALUES ('a')"));
        c.execute(QStringLiteral("INSERT INTO t (v) VALUES ('a')"));
    };
    EXPECT_THROW(runTask(db.transaction(job)), SqlError);
    auto thrower = [](SqlConnection &c) {
        c.execute(QStringLiteral("INSERT INTO t (v) VALUES ('b')"));
        throw std::runtime_error("changed my mind");
    };
    EXPECT_THROW(runTask(db.transaction(thrower)), std::runtime_error);
    EXPECT_EQ(runTask(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM t"))).value(0).value(QStringLiteral("n")),
              qint64(0));
    auto works = [](SqlConnection &c) { return c.execute(QStringLiteral("INSERT INTO t (v) VALUES ('c')")); };
    EXPECT_EQ(runTask(db.transaction(works)), 1);
}

TEST_F(DatabaseTest, ValuesKeepTheirKinds)
{
    // Columns without a declared type have no affinity, so SQLite keeps each value in the kind it
    // was bound with.
    runTask(db.execute(QStringLiteral("CREATE TABLE k (a, b, c, d, e, f)")));
    // 1 << 40 does not fit in 32 bits. The byte array is given its length because a leading zero
    // byte would end a C string.
    runTask(db.execute(QStringLiteral("INSERT INTO k VALUES (?, ?, ?, ?, ?, ?)"),
                       {qint64(1) << 40, 2.25, QStringLiteral("ü 😀"), QByteArray("\0\1", 2), QVariant(), true}));
    const Row row = runTask(db.query(QStringLiteral("SELECT * FROM k"))).value(0);
    EXPECT_EQ(row.value(QStringLiteral("a")), QVariant(qint64(1) << 40));
    EXPECT_EQ(row.value(QStringLiteral("b")), QVariant(2.25));
    EXPECT_EQ(row.value(QStringLiteral("c")), QVariant(QStringLiteral("ü 😀")));
    EXPECT_EQ(row.value(QStringLiteral("d")), QVariant(QByteArray("\0\1", 2)));
    EXPECT_FALSE(row.value(QStringLiteral("e")).isValid());
    EXPECT_EQ(row.value(QStringLiteral("f")), QVariant(qint64(1)));
}

// Rows handed over one by one are the rows a query returns, in its order;
// a reader that fails midway leaves the statement ready for the next run.
TEST_F(DatabaseTest, RowsReadOneByOneAreTheQuerysRows)
{
    runTask(db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('a'), ('b'), ('c')")));
    const QString sql = QStringLiteral("SELECT * FROM t WHERE id > ? ORDER BY id");
    auto read = [sql](SqlConnection &c) {
        Rows handed;
        c.each(sql, [&handed](Row &&row) { handed << std::move(row); }, {1});
        try {
            c.each(sql, [](Row &&) { throw std::runtime_error("reader failed"); }, {0});
        } catch (const std::runtime_error &) {
        }
        // The reader above threw at the first row. A statement not reset after that could not
        // start over with a new bound value, so all three rows must come back.
        return std::make_pair(handed, c.query(sql, {0}));
    };
    const auto [handed, again] = runTask(db.run(std::move(read)));
    EXPECT_EQ(handed, runTask(db.query(sql, {1})));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].text(QStringLiteral("v")), QStringLiteral("b"));
    EXPECT_EQ(again.size(), 3);
}

// A row's values go to the parameters in its member order, whatever the
// names, with the same kinds as a list's; the statement's values may be
// freed once it has run.
TEST_F(DatabaseTest, ARowBindsItsValuesInOrder)
{
    runTask(db.execute(QStringLiteral("CREATE TABLE k (n, a, b, c, d, e, f, g)")));
    auto job = [](SqlConnection &c) {
        SqlStatement &insert = c.statement(QStringLiteral("INSERT INTO k VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int n = 0; n < 3; ++n) {
            // No member but n is named after a column, and the names run from z down to t. Sorting
            // them would misplace the values: z belongs in a, y in b and t in g.
            Row row{{QStringLiteral("n"), qint64(n)},
                    {QStringLiteral("z"), QString::number(n) + QStringLiteral(" ü 😀")},
                    {QStringLiteral("y"), qint64(1) << 40},
                    {QStringLiteral("x"), 2.25},
                    {QStringLiteral("w"), QByteArray("\0\1", 2)},
                    {QStringLiteral("v"), QVariant()},
                    {QStringLiteral("u"), QString()},
                    {QStringLiteral("t"), 7}};
            insert.execute(row);
        }
        EXPECT_THROW(insert.execute(Row{{QStringLiteral("n"), 1}}), SqlError);
    };
    runTask(db.run(job));
    const Rows rows = runTask(db.query(QStringLiteral("SELECT * FROM k ORDER BY n")));
    ASSERT_EQ(rows.size(), 3);
    for (int n = 0; n < 3; ++n) {
        const Row &row = rows[n];
        EXPECT_EQ(row.value(QStringLiteral("a")), QVariant(QString::number(n) + QStringLiteral(" ü 😀")));
        EXPECT_EQ(row.value(QStringLiteral("b")), QVariant(qint64(1) << 40));
        EXPECT_EQ(row.value(QStringLiteral("c")), QVariant(2.25));
        EXPECT_EQ(row.value(QStringLiteral("d")), QVariant(QByteArray("\0\1", 2)));
        EXPECT_FALSE(row.value(QStringLiteral("e")).isValid());
        EXPECT_EQ(row.value(QStringLiteral("f")), QVariant(QString())) << "a null text is stored as an empty one";
        EXPECT_EQ(row.value(QStringLiteral("g")), QVariant(qint64(7)));
    }
}

// Texts of every size come back as they went in, also when a long one came
// before a short one, and a text bound to a query finds its row.
TEST_F(DatabaseTest, TextsOfAnySizeComeBackWhole)
{
    // An empty text alone on a statement's first run is a text, not NULL.
    runTask(db.execute(QStringLiteral("INSERT INTO t (id, v) VALUES (1000, ?)"), {QString()}));
    EXPECT_EQ(runTask(db.query(QStringLiteral("SELECT typeof(v) AS k FROM t WHERE id = 1000")))
                  .value(0)
                  .value(QStringLiteral("k")),
              QVariant(QStringLiteral("text")));
    // That is 40003 characters but 40004 bytes in UTF-8, so a length counted in characters would
    // cut off the end.
    const QString longText = QString(40000, QLatin1Char('x')) + QStringLiteral("ünd");
    const QStringList texts{QStringLiteral("plain"), QString(), longText, QStringLiteral("ü 😀 \u0001"),
                            QString(3000, QChar(0x4e2d))};
    for (const QString &text : texts) {
        const QString id = QString::number(text.size());
        runTask(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {id + QLatin1Char(':') + text}));
        // SQL joins the two bound values. A null QString bound as NULL would make the whole
        // expression NULL, which equals nothing, and the row would not be found.
        const Rows found = runTask(db.query(QStringLiteral("SELECT v FROM t WHERE v = ? || ':' || ?"), {id, text}));
        ASSERT_EQ(found.size(), 1) << text.size();
        EXPECT_EQ(found[0].value(QStringLiteral("v")).toString(), id + QLatin1Char(':') + text);
    }
}

// While a long job runs, this thread goes on with its other events.
TEST_F(DatabaseTest, ALongJobDoesNotHoldUpTheEventLoop)
{
    std::atomic<bool> jobDone = false;
    auto slow = [&jobDone](SqlConnection &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        jobDone = true;
    };
    QCoro::Task<> running = db.run(slow);
    bool timerSawJobRunning = false;
    bool fired = false;
    // At 20 ms the job still has most of its 400 ms to sleep. The locals taken by reference
    // outlive it, as runTask waits below.
    QTimer::singleShot(20, [&] {
        fired = true;
        timerSawJobRunning = !jobDone;
    });
    runTask(std::move(running));
    EXPECT_TRUE(fired);
    EXPECT_TRUE(timerSawJobRunning) << "the timer waited for the job";
}

TEST_F(DatabaseTest, ReleasingMemoryGivesTheCacheBackAndLaterJobsReadAsBefore)
{
    // Each text is 200 letters followed by i, so no two are equal. Together they hold 600000
    // letters and 10890 digits, about twice the 300 KiB checked below.
    auto fill = [](SqlConnection &c) {
        for (int i = 0; i < 3000; ++i)
            c.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"),
                      {QString(200, QLatin1Char('a' + i % 26)) + QString::number(i)});
    };
    runTask(db.transaction(fill));
    const QString count = QStringLiteral("SELECT COUNT(*) AS n, SUM(LENGTH(v)) AS bytes FROM t");
    const Rows before = runTask(db.query(count));
    // This figure covers the whole process, so the comparison needs other connections to stay
    // quiet in between.
    const sqlite3_int64 cached = sqlite3_memory_used();
    runTask(db.releaseMemory());
    EXPECT_LT(sqlite3_memory_used(), cached - 300 * 1024) << "the pages the reads had cached";
    EXPECT_EQ(runTask(db.query(count)), before);
}

TEST_F(DatabaseTest, AClosedDatabaseRefusesJobs)
{
    runTask(db.close());
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(runTask(db.query(QStringLiteral("SELECT 1"))), SqlError);
    // The same object can open again. COUNT(*) gives one row even for an empty table, so this
    // shows that t is still in the file, not that it holds rows.
    runTask(db.open(path));
    EXPECT_EQ(runTask(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM t"))).size(), 1);
}

TEST_F(DatabaseTest, AJobStillRunningWhenTheDatabaseGoesAwayResumesItsAwaiter)
{
    auto other = std::make_unique<Database>();
    runTask(other->open(path));
    bool resumed = false;
    // QCoro tasks start at once, so a call runs up to the co_await. The job and the flag are
    // parameters, which a coroutine keeps in its own frame, whereas captures would stay in the
    // lambda object.
    auto write = [](QCoro::Task<qint64> job, bool *done) -> QCoro::Task<> {
        co_await std::move(job);
        *done = true;
    };
    QCoro::Task<> writing = write(other->execute(QStringLiteral("INSERT INTO t (v) VALUES ('late')")), &resumed);
    // The destructor waits for the job; its answer is still queued.
    other.reset();
    EXPECT_FALSE(resumed);
    // The awaiter resumes while the events are handled, and touches only its own frame and the
    // flag, no longer the Database.
    drainEvents();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(writing.isReady());
}

TEST_F(DatabaseTest, ACommittedWriteSurvivesTheProcessDyingAtOnce)
{
    const QString file = path;
    // GoogleTest runs the block in a child process, which opens the file with a Database of its
    // own. _exit skips destructors and exit handlers, and status 7 tells this planned end from a
    // crash.
    EXPECT_EXIT(
        {
            Database other;
            runTask(other.open(file));
            runTask(other.execute(QStringLiteral("INSERT INTO t (v) VALUES ('kept')")));
            _exit(7); // no close, no checkpoint
        },
        testing::ExitedWithCode(7), "");
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM t WHERE v='kept'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    // The statement goes first, as sqlite3_close refuses with SQLITE_BUSY while one is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

} // namespace zelmo
