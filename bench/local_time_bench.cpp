// A local-time conversion with TZ naming the system's zone file, as start-up
// sets it, against the same conversion with TZ unset, where the C library
// checks the zone file again on every call. Both run in one process: each
// benchmark sets TZ before it starts.

#include "bench_support.h"
#include "core/local_time.h"

#include <QCoreApplication>
#include <QDateTime>

#include <ctime>
#include <utility>

using namespace zelmo;

namespace {

// Ten years of hours, stepped so that consecutive calls land on other days.
constexpr qint64 start = 1767225600000; // 1 January 2026, UTC
constexpr qint64 step = 7 * 3600000 + 1234;
constexpr qint64 span = qint64(3650) * 86400000;

void convert(benchmark::State &state)
{
    qint64 offset = 0;
    for (auto _ : state) {
        offset = (offset + step) % span;
        const QDate day = QDateTime::fromMSecsSinceEpoch(start + offset).date();
        benchmark::DoNotOptimize(day);
    }
}

void buildLocal(benchmark::State &state)
{
    const QDate first(2026, 1, 1);
    int day = 0;
    for (auto _ : state) {
        day = (day + 37) % 3650;
        const QDateTime local = localDateTime(first.addDays(day), QTime(9, 30));
        benchmark::DoNotOptimize(local);
    }
}

void unsetZone()
{
    qunsetenv("TZ");
    tzset();
}

void pinnedZone()
{
    unsetZone();
    pinLocalTimeZone();
}

void ToDateTzUnset(benchmark::State &state)
{
    unsetZone();
    convert(state);
}

void ToDateTzPinned(benchmark::State &state)
{
    pinnedZone();
    convert(state);
}

void LocalDateTimeTzUnset(benchmark::State &state)
{
    unsetZone();
    buildLocal(state);
}

void LocalDateTimeTzPinned(benchmark::State &state)
{
    pinnedZone();
    buildLocal(state);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using Body = void (*)(benchmark::State &);
    const std::pair<const char *, Body> benchmarks[] = {
        {"ToDateTzUnset", ToDateTzUnset},
        {"ToDateTzPinned", ToDateTzPinned},
        {"LocalDateTimeTzUnset", LocalDateTimeTzUnset},
        {"LocalDateTimeTzPinned", LocalDateTimeTzPinned},
    };
    for (const auto &[name, body] : benchmarks)
        benchmark::RegisterBenchmark(name, body)
            ->Unit(benchmark::kNanosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    return BenchSupport::runAndCompare(argc, argv,
                                       {{"ToDateTzPinned", "ToDateTzUnset"},
                                        {"LocalDateTimeTzPinned", "LocalDateTimeTzUnset"}});
}
