#pragma once

// What the benchmark programs share: awaiting a task on the event loop,
// folders on a real disk, and printing ours-over-baseline ratios.

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelmo {

namespace BenchSupport {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> *result,
                      QEventLoop *loop)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result->emplace(true);
    } else {
        result->emplace(co_await std::move(task));
    }
    loop->quit();
}

template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    QEventLoop loop;
    auto runner = capture(std::move(task), &result, &loop);
    if (!result)
        loop.exec();
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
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

} // namespace BenchSupport

} // namespace zelmo
