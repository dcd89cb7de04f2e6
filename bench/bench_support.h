#pragma once

// What the benchmark programs share: awaiting a task on the event loop,
// folders on a real disk, printing ours-over-baseline ratios, and runs that
// alternate ours and the baseline pair by pair.

#include "data/sql_connection.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelmo {

namespace BenchSupport {

// A task that fails ends the wait too: its exception reaches await().
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> *result,
                      std::exception_ptr *failure, QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result->emplace(true);
        } else {
            result->emplace(co_await std::move(task));
        }
    } catch (...) {
        *failure = std::current_exception();
    }
    loop->quit();
}

template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr failure;
    QEventLoop loop;
    auto runner = capture(std::move(task), &result, &failure, &loop);
    if (!result && !failure)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The one T for this size, made by make(n) when first asked for and kept
// for the run: a benchmark asks for each size many times.
template<typename T, typename Make>
T &keptFor(int n, Make make)
{
    static std::map<int, std::unique_ptr<T>> made;
    std::unique_ptr<T> &slot = made[n];
    if (!slot)
        slot = make(n);
    return *slot;
}

// Under the working folder (the build tree): a real disk like the user's,
// not a memory file system.
inline QString freshFolder(const char *name)
{
    static QTemporaryDir root(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    const QString path = root.path() + QLatin1Char('/') + QLatin1String(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Keeps each benchmark's real time (the median when repeated) and prints
// ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find('/'));
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median")
                m_times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char *ours, const char *baseline) const
    {
        const auto a = m_times.find(ours);
        const auto b = m_times.find(baseline);
        if (a != m_times.end() && b != m_times.end())
            std::printf("%-30s %.2fx %s\n", ours, a->second / b->second, baseline);
    }

private:
    std::map<std::string, double> m_times;
};

// Runs the registered benchmarks and prints each (ours, baseline) ratio.
inline int runAndCompare(int &argc, char **argv, const std::vector<std::pair<const char *, const char *>> &ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const auto &[ours, baseline] : ratios)
        reporter.printRatio(ours, baseline);
    return 0;
}

// The processor time of every thread of the process so far, in seconds.
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall-clock time between start() and stop(), summed over every such region,
// and the process's processor time over the same regions.
class Stopwatch {
public:
    void start()
    {
        m_cpuBegin = processCpuSeconds();
        m_begin = std::chrono::steady_clock::now();
    }
    void stop()
    {
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count();
        m_cpuSeconds += processCpuSeconds() - m_cpuBegin;
    }
    double seconds() const { return m_seconds; }
    double cpuSeconds() const { return m_cpuSeconds; }

private:
    std::chrono::steady_clock::time_point m_begin;
    double m_cpuBegin = 0;
    double m_seconds = 0;
    double m_cpuSeconds = 0;
};

// One side of a pair: prepares untimed, times exactly its work on the
// stopwatch, and cleans up (closing files included) after stopping it.
using Side = std::function<void(Stopwatch &)>;

// Ours and the baseline run in turn, pair after pair in one benchmark, so a
// drifting disk or a busy machine weighs on both alike; the ratio of each
// pair is kept and their median is reported with the spread.
class PairedRuns {
public:
    struct Pair {
        double ours;
        double baseline;
        double oursCpu = 0;
        double baselineCpu = 0;
    };

    // With showCpu, print() also compares the processor time of the two
    // sides (every thread of the process, over the timed regions).
    void add(const char *ours, const char *baseline, Side oursSide, Side baselineSide, int pairs, bool showCpu = false)
    {
        Result &result = m_results.emplace_back(Result{ours, baseline, {}, showCpu});
        const std::string name = std::string(ours) + "/vs/" + baseline;
        auto body = [&result, oursSide, baselineSide](benchmark::State &state) {
            result.pairs.clear();
            for (auto _ : state) {
                // The side that runs first swaps every pair: neither always
                // finds the caches warm or the disk busy.
                const bool oursFirst = result.pairs.size() % 2 == 1;
                Pair pair{};
                if (oursFirst) {
                    std::tie(pair.ours, pair.oursCpu) = time(oursSide);
                    std::tie(pair.baseline, pair.baselineCpu) = time(baselineSide);
                } else {
                    std::tie(pair.baseline, pair.baselineCpu) = time(baselineSide);
                    std::tie(pair.ours, pair.oursCpu) = time(oursSide);
                }
                result.pairs.push_back(pair);
                state.SetIterationTime(pair.ours);
            }
            const Spread ratio = spreadOf(result.pairs, [](const Pair &p) { return p.ours / p.baseline; });
            const Spread baseline = spreadOf(result.pairs, [](const Pair &p) { return p.baseline; });
            state.counters["baseline_ms"] = baseline.median * 1e3;
            state.counters["ratio"] = ratio.median;
            state.counters["ratio_q1"] = ratio.q1;
            state.counters["ratio_q3"] = ratio.q3;
        };
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Iterations(pairs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    // One line per pair of sides: the median ratio, quartiles and extremes.
    void print() const
    {
        std::printf("\n%-30s %-26s %7s  %-15s %-15s %5s\n", "ours", "baseline", "ratio", "quartiles", "min-max",
                    "pairs");
        for (const Result &r : m_results) {
            if (r.pairs.empty())
                continue;
            const Spread s = spreadOf(r.pairs, [](const Pair &p) { return p.ours / p.baseline; });
            char quartiles[32];
            char extremes[32];
            std::snprintf(quartiles, sizeof quartiles, "%.2f-%.2fx", s.q1, s.q3);
            std::snprintf(extremes, sizeof extremes, "%.2f-%.2fx", s.min, s.max);
            std::printf("%-30s %-26s %6.2fx  %-15s %-15s %5zu\n", r.ours.c_str(), r.baseline.c_str(), s.median,
                        quartiles, extremes, r.pairs.size());
        }
        printCpu();
    }

private:
    struct Result {
        std::string ours;
        std::string baseline;
        std::vector<Pair> pairs;
        bool showCpu = false;
    };
    struct Spread {
        double min, q1, median, q3, max;
    };

    // Each side's processor time per pair (ms, median), and the median of
    // the pairs' ratios of processor time with its quartiles.
    void printCpu() const
    {
        bool header = false;
        for (const Result &r : m_results) {
            if (!r.showCpu || r.pairs.empty())
                continue;
            if (!header) {
                std::printf("\nprocessor time, every thread\n%-30s %-26s %9s %9s %7s  %-15s\n", "ours", "baseline",
                            "ours ms", "base ms", "ratio", "quartiles");
                header = true;
            }
            const Spread ratio = spreadOf(r.pairs, [](const Pair &p) { return p.oursCpu / p.baselineCpu; });
            const Spread ours = spreadOf(r.pairs, [](const Pair &p) { return p.oursCpu; });
            const Spread baseline = spreadOf(r.pairs, [](const Pair &p) { return p.baselineCpu; });
            char quartiles[32];
            std::snprintf(quartiles, sizeof quartiles, "%.2f-%.2fx", ratio.q1, ratio.q3);
            std::printf("%-30s %-26s %9.1f %9.1f %6.2fx  %-15s\n", r.ours.c_str(), r.baseline.c_str(),
                        ours.median * 1e3, baseline.median * 1e3, ratio.median, quartiles);
        }
    }

    static std::pair<double, double> time(const Side &side)
    {
        Stopwatch watch;
        side(watch);
        return {watch.seconds(), watch.cpuSeconds()};
    }

    template<typename Of>
    static Spread spreadOf(const std::vector<Pair> &pairs, Of of)
    {
        std::vector<double> v;
        for (const Pair &p : pairs)
            v.push_back(of(p));
        std::sort(v.begin(), v.end());
        auto at = [&v](double q) {
            const double pos = q * double(v.size() - 1);
            const size_t lo = size_t(pos);
            const size_t hi = std::min(lo + 1, v.size() - 1);
            return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
        };
        return {v.front(), at(0.25), at(0.5), at(0.75), v.back()};
    }

    // Stable addresses: each registered body keeps a reference to its entry.
    std::deque<Result> m_results;
};

// Runs the registered benchmarks, then prints each pair's ratio.
inline int runPaired(int &argc, char **argv, const PairedRuns &runs)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    runs.print();
    return 0;
}

// n journal entries of about a hundred words, a day apart back from now,
// one in twenty of them about a sunset.
inline void fillJournal(SqlConnection &c, int count, const QDateTime &now)
{
    const QString body = QStringLiteral(
        "Woke up early and went for a long walk along the river before work. The morning was cold but "
        "clear and the light on the water made everything feel calm. At the office the meeting ran long, "
        "so lunch was late, a sandwich at the desk while answering messages. In the evening I called my "
        "sister, we talked about the trip in the summer and which train to take. Cooked pasta, read two "
        "chapters of the novel and went to bed a little after eleven, tired but happy with the day.");
    for (int i = 0; i < count; ++i)
        c.execute(QStringLiteral(
                      "INSERT INTO journal_entries (id, title, body, date, mood, place, tags, media, created) "
                      "VALUES (?, ?, ?, ?, 3, 'Riverside', 'daily,walk', '[]', 1)"),
                  {QStringLiteral("j%1").arg(i),
                   i % 20 == 0 ? QStringLiteral("Sunset by the river") : QStringLiteral("A day like others"), body,
                   now.toMSecsSinceEpoch() - qint64(i) * 86400000});
}

} // namespace BenchSupport

} // namespace zelmo
