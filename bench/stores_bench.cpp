// The habit, money and journal stores' answers over years of data, at
// growing sizes, each in turn with a baseline in the same run: statistics of one
// habit with up to 5 years of daily logs, totals of up to 50,000 money
// entries (and loading them), and a journal search over up to 5,000 entries.
#include "bench_support.h"
#include "core/day_keys.h"
#include "core/diag.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/log_tags.h"
#include "data/money_store.h"
#include "data/read_records.h"
#include "data/tables.h"
#include "services/settings_service.h"
#include "ui_load.h"

#include <QApplication>

#include <cstdlib>
#include <map>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Side;
using BenchSupport::Stopwatch;

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
constexpr int kYears5 = 1826;

// A data store, the settings and the three stores on one folder, as
// start-up creates them.
struct Stores {
    ManualClock clock{kNow};
    DataStore data{clock};
    SettingsService settings{clock};
    HabitStore habits{data, settings};
    MoneyStore money{data, settings};
    JournalStore journal{data};

    explicit Stores(const QString &folder)
    {
        await(settings.init(folder));
        await(data.init(folder));
    }
};

// One folder per kind and size, filled once in a single transaction.
template<typename Fill>
Stores &storesFor(const char *kind, int n, Fill fill)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<Stores>> made;
    auto &slot = made[{kind, n}];
    if (!slot) {
        const QString folder = freshFolder((std::string(kind) + "-" + std::to_string(n)).c_str());
        {
            Stores empty(folder);
            auto job = [fill, n](SqlConnection &c) { fill(c, n); };
            await(empty.data.db().transaction(std::move(job)));
            await(empty.data.close());
        }
        slot = std::make_unique<Stores>(folder);
    }
    return *slot;
}

// A daily habit created n days ago, done on four days of five.
Stores &habitStores(int n)
{
    return storesFor("habit", n, [](SqlConnection &c, int days) {
        Habit habit(QStringLiteral("h1"), QStringLiteral("Read"));
        habit.created = kNow.addDays(-days);
        const Row row = habit.toMap();
        QStringList marks;
        for (int i = 0; i < row.size(); ++i)
            marks << QStringLiteral("?");
        c.execute(QStringLiteral("INSERT INTO habits (%1) VALUES (%2)")
                      .arg(row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  row.values());
        for (int ago = days; ago >= 0; --ago)
            if (ago % 5 != 2)
                c.execute(QStringLiteral("INSERT INTO habit_logs (habit_id, day, value) VALUES ('h1', ?, 1)"),
                          {dayKey(kNow.date().addDays(-ago))});
    });
}

// n entries over the last two years, one in ten of them income.
Stores &moneyStores(int n)
{
    return storesFor("money", n, [](SqlConnection &c, int count) {
        static const char *const cats[] = {"food", "transport", "bills", "shopping", "health", "fun", "other"};
        const qint64 span = qint64(730) * 86400000;
        for (int i = 0; i < count; ++i) {
            const bool income = i % 10 == 0;
            c.execute(QStringLiteral("INSERT INTO expenses (id, amount, kind, category, method, note, date) "
                                     "VALUES (?, ?, ?, ?, 'Cash', 'Groceries and more', ?)"),
                      {QStringLiteral("e%1").arg(i), 10.0 + (i % 997) * 1.25,
                       income ? QStringLiteral("income") : QStringLiteral("expense"),
                       income ? QStringLiteral("salary") : QLatin1String(cats[i % 7]),
                       kNow.toMSecsSinceEpoch() - span * i / count});
        }
    });
}

// n entries of about a hundred words, one in twenty of them about a sunset.
Stores &journalStores(int n)
{
    return storesFor("journal", n, [](SqlConnection &c, int count) { BenchSupport::fillJournal(c, count, kNow); });
}

// A side that times `reps` calls of one answer over n items; the stores are
// made and filled before the clock starts.
template<typename Call>
Side timesOf(Stores &(*storesOf)(int), int n, Call call)
{
    const int reps = std::max(1, 100000 / n);
    return [storesOf, n, reps, call](Stopwatch &watch) {
        Stores &s = storesOf(n);
        watch.start();
        for (int i = 0; i < reps; ++i)
            call(s, n);
        watch.stop();
    };
}

void habitStatsFor(Stores &s, int)
{
    benchmark::DoNotOptimize(s.habits.statsFor(*s.habits.habits().first()).bestStreak);
}

void habitLogScan(Stores &s, int)
{
    const HabitLog &log = s.habits.logs().value(QStringLiteral("h1"));
    int sum = 0;
    for (auto it = log.cbegin(); it != log.cend(); ++it)
        sum += it.value();
    benchmark::DoNotOptimize(sum);
}

void moneySummarize(Stores &s, int n)
{
    const auto summary = s.money.summarize(s.money.rangeFor(Period::all));
    if (summary.count != n)
        std::abort();
    benchmark::DoNotOptimize(summary.spent);
}

// Only reaches each entry once: the floor that memory sets for any pass.
void moneyAmountSum(Stores &s, int)
{
    double sum = 0;
    for (const ExpensePtr &e : s.money.expenses())
        sum += e->amount;
    benchmark::DoNotOptimize(sum);
}

// Loading reads every row and sorts the entries by date.
void moneyLoad(Stores &s, int)
{
    await(s.money.load());
}

void moneyRowsRead(Stores &s, int)
{
    benchmark::DoNotOptimize(await(s.data.db().query(QStringLiteral("SELECT * FROM expenses WHERE del=0"))).size());
}

void journalSearch(Stores &s, int n)
{
    if (s.journal.search(QStringLiteral("Sunset"), QStringLiteral("all")).size() != (n + 19) / 20)
        std::abort();
}

void journalContainsScan(Stores &s, int)
{
    const QString query = QStringLiteral("sunset");
    int found = 0;
    for (const JournalEntryPtr &e : s.journal.entries())
        if (e->title.contains(query, Qt::CaseInsensitive) || e->body.contains(query, Qt::CaseInsensitive))
            ++found;
    benchmark::DoNotOptimize(found);
}

// One entry of the largest money store deleted untimed, then its undo
// timed: in place, or as an undo did before, reviving the row and reloading
// every store.
void moneyUndoInPlace(Stopwatch &watch)
{
    Stores &s = moneyStores(50000);
    DeletionPtr deletion = await(s.money.deleteExpense(s.money.expenses()[25000]));
    watch.start();
    await(deletion->undo());
    watch.stop();
}

void moneyUndoByReload(Stopwatch &watch)
{
    Stores &s = moneyStores(50000);
    const QString id = s.money.expenses()[25000]->id;
    const qint64 n = await(s.data.tombstone(Tables::expenses, Row{{QStringLiteral("id"), id}}));
    watch.start();
    await(s.data.restoreDeleted(Tables::expenses, n));
    await(s.data.reload());
    watch.stop();
}

qint64 entryMs(const Expense &expense)
{
    return expense.date.toMSecsSinceEpoch();
}

qint64 journalMs(const JournalEntry &entry)
{
    return entry.date.toMSecsSinceEpoch();
}

// Loads as the stores made them before their records were built on the
// worker: rows fetched there, records made and listed on the UI thread.
QCoro::Task<> moneyLoadOnUiThread(Stores *s)
{
    auto [catRows, expenseRows, recurringRows] = co_await s->data.db().run([](SqlConnection &c) {
        return std::make_tuple(c.query(QStringLiteral("SELECT * FROM expense_cats WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM expenses WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM recurring WHERE del=0")));
    });
    const QString tag = LogTags::moneyStoreLoad;
    QSet<QString> shared;
    auto shareTexts = [&shared](Expense &expense) {
        expense.kind = *shared.insert(expense.kind);
        expense.category = *shared.insert(expense.category);
        expense.method = *shared.insert(expense.method);
    };
    RecordList<ExpenseCategory> categories;
    RecordList<Expense> expenses(entryMs);
    RecordList<Recurring> recurring;
    categories.reset(readRecords<ExpenseCategory>(catRows, tag));
    expenses.reset(readRecords<Expense>(expenseRows, tag, shareTexts));
    recurring.reset(readRecords<Recurring>(recurringRows, tag));
}

QCoro::Task<> journalLoadOnUiThread(Stores *s)
{
    const Rows rows = co_await s->data.db().query(QStringLiteral("SELECT * FROM journal_entries WHERE del=0"));
    RecordList<JournalEntry> entries(journalMs);
    entries.reset(readRecords<JournalEntry>(rows, LogTags::journalStoreLoad));
}

using Answer = void (*)(Stores &, int);

// Registers one pair of answers at four sizes up to `largest`.
void sizes(BenchSupport::PairedRuns &runs, Stores &(*storesOf)(int), int largest, const char *ours, Answer oursCall,
           const char *baseline, Answer baselineCall)
{
    for (int shift = 3; shift >= 0; --shift) {
        const int n = largest >> shift;
        const std::string oursName = std::string(ours) + "/" + std::to_string(n);
        const std::string baselineName = std::string(baseline) + "/" + std::to_string(n);
        runs.add(oursName.c_str(), baselineName.c_str(), timesOf(storesOf, n, oursCall),
                 timesOf(storesOf, n, baselineCall), 15);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    BenchSupport::PairedRuns runs;
    sizes(runs, habitStores, kYears5, "HabitStatsFor", habitStatsFor, "HabitLogScan", habitLogScan);
    sizes(runs, moneyStores, 50000, "MoneySummarize", moneySummarize, "MoneyAmountSum", moneyAmountSum);
    sizes(runs, moneyStores, 50000, "MoneyLoad", moneyLoad, "MoneyRowsRead", moneyRowsRead);
    sizes(runs, journalStores, 5000, "JournalSearch", journalSearch, "JournalContainsScan", journalContainsScan);
    runs.add("MoneyUndoInPlace/50000", "MoneyUndoByReload/50000", moneyUndoInPlace, moneyUndoByReload, 15);
    const int result = BenchSupport::runPaired(argc, argv, runs);
    Stores *money = &moneyStores(50000);
    BenchSupport::printUiLoads(
        "a load of 50,000 money entries", "MoneyLoad", [money] { return money->money.load(); },
        "RecordsBuiltOnUiThread", [money] { return moneyLoadOnUiThread(money); }, 15);
    Stores *journal = &journalStores(5000);
    BenchSupport::printUiLoads(
        "a load of 5,000 journal entries", "JournalLoad", [journal] { return journal->journal.load(); },
        "RecordsBuiltOnUiThread", [journal] { return journalLoadOnUiThread(journal); }, 15);
    return result;
}
