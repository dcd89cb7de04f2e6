// A journal search over up to 5,000 entries, the first one after a load and
// a later one, beside a plain case-blind pass over the same entries; and a
// load with the search texts made beside one without them.
#include "bench_support.h"
#include "core/diag.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "services/settings_service.h"

#include <QApplication>

#include <map>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
const QString kQuery = QStringLiteral("Sunset");

// A data store and two journal stores on one folder: one that searches and
// one that never does.
struct Journal {
    ManualClock clock{kNow};
    DataStore data{clock};
    SettingsService settings{clock};
    JournalStore searched{data};
    JournalStore unsearched{data};

    explicit Journal(const QString &folder)
    {
        await(settings.init(folder));
        await(data.init(folder));
    }
};

void fill(SqlConnection &c, int count)
{
    BenchSupport::fillJournal(c, count, kNow);
}

// One folder per size, filled once in a single transaction.
Journal &journalOf(int n)
{
    static std::map<int, std::unique_ptr<Journal>> made;
    auto &slot = made[n];
    if (!slot) {
        const QString folder = freshFolder(("journal-" + std::to_string(n)).c_str());
        {
            Journal empty(folder);
            auto job = [n](SqlConnection &c) { fill(c, n); };
            await(empty.data.db().transaction(std::move(job)));
            await(empty.data.close());
        }
        slot = std::make_unique<Journal>(folder);
    }
    return *slot;
}

qsizetype searchOnce(const JournalStore &journal)
{
    return journal.search(kQuery, QStringLiteral("all")).size();
}

void checkCount(benchmark::State &state, const JournalStore &journal)
{
    if (searchOnce(journal) != (state.range(0) + 19) / 20)
        state.SkipWithError("wrong result count");
    state.SetComplexityN(state.range(0));
}

void JournalSearchCold(benchmark::State &state)
{
    Journal &j = journalOf(int(state.range(0)));
    searchOnce(j.searched); // as after the searches of an earlier load
    for (auto _ : state) {
        state.PauseTiming();
        await(j.searched.load());
        state.ResumeTiming();
        benchmark::DoNotOptimize(searchOnce(j.searched));
    }
    checkCount(state, j.searched);
}

void JournalSearchWarm(benchmark::State &state)
{
    Journal &j = journalOf(int(state.range(0)));
    searchOnce(j.searched);
    for (auto _ : state)
        benchmark::DoNotOptimize(searchOnce(j.searched));
    checkCount(state, j.searched);
}

// Only reads each entry's title and body once: the floor for any search.
void JournalContainsScan(benchmark::State &state)
{
    Journal &j = journalOf(int(state.range(0)));
    await(j.searched.load());
    const QString query = kQuery.toLower();
    for (auto _ : state) {
        int found = 0;
        for (const JournalEntryPtr &e : j.searched.entries())
            if (e->title.contains(query, Qt::CaseInsensitive) || e->body.contains(query, Qt::CaseInsensitive))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}

// A load after a search keeps the texts of the entries it reads back.
void JournalLoadSearched(benchmark::State &state)
{
    Journal &j = journalOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        searchOnce(j.searched);
        state.ResumeTiming();
        await(j.searched.load());
    }
    state.SetComplexityN(state.range(0));
}

void JournalLoadUnsearched(benchmark::State &state)
{
    Journal &j = journalOf(int(state.range(0)));
    for (auto _ : state)
        await(j.unsearched.load());
    state.SetComplexityN(state.range(0));
}

template<typename B>
void sizes(B *bench, int largest)
{
    for (int shift = 3; shift > 0; --shift)
        bench->Arg(largest >> shift);
    bench->Arg(largest)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    sizes(benchmark::RegisterBenchmark("JournalSearchCold", JournalSearchCold), 5000);
    sizes(benchmark::RegisterBenchmark("JournalSearchWarm", JournalSearchWarm), 5000);
    sizes(benchmark::RegisterBenchmark("JournalContainsScan", JournalContainsScan), 5000);
    sizes(benchmark::RegisterBenchmark("JournalLoadSearched", JournalLoadSearched), 5000);
    sizes(benchmark::RegisterBenchmark("JournalLoadUnsearched", JournalLoadUnsearched), 5000);
    return BenchSupport::runAndCompare(argc, argv,
                                       {{"JournalSearchCold", "JournalContainsScan"},
                                        {"JournalSearchWarm", "JournalContainsScan"},
                                        {"JournalSearchCold", "JournalSearchWarm"},
                                        {"JournalLoadSearched", "JournalLoadUnsearched"}});
}
