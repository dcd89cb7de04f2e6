// The database access layer against raw SQLite doing the same writes on the
// same kind of file, side by side in one run.
#include "bench_support.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/row.h"
#include "data/data_store.h"
#include "data/sql_statement.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <map>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

constexpr int kRows = 10000;

Row taskRow(int i)
{
    return Row{{QStringLiteral("id"), QStringLiteral("task-%1").arg(i)},
               {QStringLiteral("title"), QStringLiteral("Pay the electricity bill %1").arg(i)},
               {QStringLiteral("description"), QStringLiteral("Before the fifth, online")},
               {QStringLiteral("due"), qint64(1767225600000) + i},
               {QStringLiteral("priority"), qint64(2)},
               {QStringLiteral("done"), qint64(0)},
               {QStringLiteral("repeat"), QStringLiteral("monthly")},
               {QStringLiteral("remind"), qint64(1)},
               {QStringLiteral("notified"), qint64(0)},
               {QStringLiteral("tags"), QStringLiteral("home,bills")},
               {QStringLiteral("checklist"), QStringLiteral("[]")},
               {QStringLiteral("created"), qint64(1767225600000)}};
}

// Raw SQLite: the same table, the same pragmas, the same statement.
struct RawDb {
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;

    explicit RawDb(const QString &folder)
    {
        sqlite3_open((folder + QStringLiteral("/raw.db")).toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE tasks (id TEXT PRIMARY KEY, title TEXT, description TEXT, due INTEGER, "
                     "priority INTEGER, done INTEGER, repeat TEXT, remind INTEGER, notified INTEGER, tags TEXT, "
                     "checklist TEXT, created INTEGER, ts INTEGER NOT NULL DEFAULT 0, del INTEGER NOT NULL "
                     "DEFAULT 0, sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT '')",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO tasks (id,title,description,due,priority,done,repeat,remind,"
                           "notified,tags,checklist,created,ts,del,sq,src) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr);
    }
    ~RawDb()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    void write(const Row &row, qint64 seq)
    {
        int i = 1;
        for (const Row::Entry &entry : row) {
            const QVariant &v = entry.second;
            if (v.typeId() == QMetaType::QString) {
                const QString text = v.toString();
                sqlite3_bind_text16(insert, i++, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(insert, i++, v.toLongLong());
            }
        }
        sqlite3_bind_int64(insert, i++, QDateTime::currentMSecsSinceEpoch());
        sqlite3_bind_int64(insert, i++, 0);
        sqlite3_bind_int64(insert, i++, seq);
        sqlite3_bind_text(insert, i++, "", 0, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
};

// The rows to write, made before the clock starts for both sides.
const QList<Row> &sourceRows()
{
    static const QList<Row> rows = [] {
        QList<Row> out;
        for (int i = 0; i < kRows; ++i)
            out << taskRow(i);
        return out;
    }();
    return rows;
}

// Each side times only its writes: opening before and closing after (the
// WAL checkpoint and its sync) stay outside the clock on both.
void rawSingleWrites(Stopwatch &watch)
{
    const QList<Row> &rows = sourceRows();
    RawDb raw(freshFolder("raw-single"));
    watch.start();
    for (int i = 0; i < kRows; ++i)
        raw.write(rows[i], i + 1);
    watch.stop();
}

void rawOneTransaction(Stopwatch &watch)
{
    const QList<Row> &rows = sourceRows();
    RawDb raw(freshFolder("raw-tx"));
    watch.start();
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i)
        raw.write(rows[i], i + 1);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    watch.stop();
}

// Each put awaited before the next is issued, in one coroutine, as a
// screen awaits its write.
QCoro::Task<> putEach(DataStore &store, QList<Row> rows)
{
    for (const Row &row : rows)
        co_await store.put(QStringLiteral("tasks"), row);
}

void storeSingleWrites(Stopwatch &watch)
{
    const QList<Row> &rows = sourceRows();
    DataStore store;
    await(store.init(freshFolder("store-single")));
    watch.start();
    await(putEach(store, rows));
    watch.stop();
    await(store.close());
}

// The same without the diagnostics log: each put appends an edit line, and
// the file system then commits the log's metadata with every WAL commit.
void storeSingleWritesWithoutLog(Stopwatch &watch)
{
    Diag::close();
    storeSingleWrites(watch);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
}

void storeOneTransaction(Stopwatch &watch)
{
    const QList<Row> &rows = sourceRows();
    DataStore store;
    await(store.init(freshFolder("store-tx")));
    watch.start();
    // As a batch save does it: stamped on the UI thread, written in one job.
    QList<Row> stamped;
    stamped.reserve(kRows);
    for (Row row : rows) {
        DataStore::stamp(row, store.nowTs(), store.nextSeq());
        stamped << std::move(row);
    }
    auto job = [stamped = std::move(stamped)](SqlConnection &c) {
        SqlStatement &insert = c.statement(QStringLiteral(
            "INSERT OR REPLACE INTO tasks (id,title,description,due,priority,done,repeat,remind,notified,"
            "tags,checklist,created,ts,del,sq,src) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (const Row &row : stamped)
            insert.execute(row);
    };
    await(store.db().transaction(std::move(job)));
    watch.stop();
    await(store.close());
}

// What one awaited job costs beyond SQLite's own work.
void RoundTrip(benchmark::State &state)
{
    Database db;
    await(db.open(freshFolder("roundtrip") + QStringLiteral("/r.db")));
    for (auto _ : state)
        await(db.query(QStringLiteral("SELECT 1")));
}
BENCHMARK(RoundTrip);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone(); // as the app starts
    QApplication app(argc, argv);
    // The store writes its edit lines as it would in the app.
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    // Every commit waits for the disk, whose speed drifts: many pairs.
    BenchSupport::PairedRuns runs;
    runs.add("StoreOneTransaction", "RawOneTransaction", storeOneTransaction, rawOneTransaction, 25, true);
    runs.add("StoreSingleWrites", "RawSingleWrites", storeSingleWrites, rawSingleWrites, 11, true);
    runs.add("StoreSingleWritesWithoutLog", "RawSingleWrites", storeSingleWritesWithoutLog, rawSingleWrites, 11, true);
    return BenchSupport::runPaired(argc, argv, runs);
}
