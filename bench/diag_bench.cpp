// Awaited single puts with the diagnostics log writing its edit lines, next
// to raw SQLite doing the same inserts on the same kind of file.
#include "bench_support.h"
#include "core/diag.h"
#include "core/row.h"
#include "data/data_store.h"

#include <QApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;

// Measures 10,000 single-row writes three ways: raw SQLite, the store with the diagnostics log
// open, and the store with it closed. One list of rows, built once, feeds all three. One benchmark
// iteration is the whole set of writes on a newly made database, with opening and closing kept out
// of the time by pausing it. StorePuts holds the store's loop, and its two callers differ only in
// the state of the log, which each must leave closed. The results are then compared by benchmark
// name, with RawPuts as the base of both pairs.
constexpr int kPuts = 10000;

const QList<Row> &rows()
{
    static const QList<Row> list = [] {
        QList<Row> out;
        for (int i = 0; i < kPuts; ++i)
            out << Row{{QStringLiteral("id"), QStringLiteral("task-%1").arg(i)},
                       {QStringLiteral("title"), QStringLiteral("Water the plants %1").arg(i)},
                       {QStringLiteral("due"), qint64(1767225600000) + i},
                       {QStringLiteral("priority"), qint64(2)},
                       {QStringLiteral("done"), qint64(0)}};
        return out;
    }();
    return list;
}

// The store's pragmas and an insert of the same columns, one commit a row.
void RawPuts(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3 *db = nullptr;
        sqlite3_stmt *insert = nullptr;
        sqlite3_open((freshFolder("raw") + QStringLiteral("/raw.db")).toUtf8().constData(), &db);
        // The table has to exist before the insert is prepared, since SQLite compiles a statement
        // against the schema. The insert names no columns, so its nine parameters follow the order
        // given here.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE tasks (id TEXT PRIMARY KEY, "
                     "title TEXT, due INTEGER, priority INTEGER, done INTEGER, ts INTEGER, del INTEGER, sq INTEGER, "
                     "src TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO tasks VALUES (?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        state.ResumeTiming();
        // With no BEGIN, each step is a transaction of its own, so this makes 10,000 commits, each
        // syncing the WAL.
        for (int i = 0; i < kPuts; ++i) {
            const Row &row = rows()[i];
            const QString id = row.value(QStringLiteral("id")).toString();
            const QString title = row.value(QStringLiteral("title")).toString();
            // The length is in bytes: "task-7" has 6 UTF-16 units and passes 12.
            sqlite3_bind_text16(insert, 1, id.utf16(), int(id.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(insert, 2, title.utf16(), int(title.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, row.value(QStringLiteral("due")).toLongLong());
            sqlite3_bind_int64(insert, 4, 2);
            sqlite3_bind_int64(insert, 5, 0);
            sqlite3_bind_int64(insert, 6, QDateTime::currentMSecsSinceEpoch());
            sqlite3_bind_int64(insert, 7, 0);
            sqlite3_bind_int64(insert, 8, i + 1);
            sqlite3_bind_text(insert, 9, "", 0, SQLITE_STATIC);
            sqlite3_step(insert);
            // Without the reset, the next round could not bind new values.
            sqlite3_reset(insert);
        }
        state.PauseTiming();
        // The statement goes first, because sqlite3_close fails while one is still open.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        // The clock must be running again when the loop asks for its next iteration.
        state.ResumeTiming();
    }
}

void StorePuts(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DataStore store;
        await(store.init(freshFolder("store")));
        state.ResumeTiming();
        // Each put is awaited before the next is issued, to match the row-by-row commits of the
        // raw side.
        for (const Row &row : rows())
            await(store.put(QStringLiteral("tasks"), row));
        state.PauseTiming();
        await(store.close());
        state.ResumeTiming();
    }
}

// Each put writes an edit line; the log is open as in the app.
void StorePutsWithLog(benchmark::State &state)
{
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    StorePuts(state);
    // Closed again so that StorePutsWithoutLog, which does not touch the log itself, finds none
    // open.
    Diag::close();
}

void StorePutsWithoutLog(benchmark::State &state)
{
    StorePuts(state);
}

// Every commit waits for the disk, whose speed drifts: each side is measured
// several times and the medians are compared.
BENCHMARK(RawPuts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
// One iteration already holds 10,000 puts, so the count is fixed at one and the spread comes from
// the five repetitions.
BENCHMARK(StorePutsWithLog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StorePutsWithoutLog)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::runAndCompare(argc, argv,
                                       {{"StorePutsWithLog", "RawPuts"}, {"StorePutsWithoutLog", "RawPuts"}});
}
