#pragma once

// How much a task keeps the UI thread from its event loop, for benchmarks
// of work meant to run off it.

#include "bench_support.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace zelmo {

namespace BenchSupport {

// The UI thread's processor time while the task ran, and the longest gap
// between ticks of a 1 ms timer on it.
struct UiLoad {
    double cpuMs = 0;
    double longestGapMs = 0;
};

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline UiLoad uiLoadOf(const std::function<QCoro::Task<>()> &start)
{
    UiLoad load;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    auto last = std::chrono::steady_clock::now();
    auto tick = [&load, &last] {
        const auto now = std::chrono::steady_clock::now();
        load.longestGapMs = std::max(load.longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    QObject::connect(&ticks, &QTimer::timeout, tick);
    ticks.start();
    const double cpu = threadCpuMs();
    last = std::chrono::steady_clock::now();
    await(start());
    tick();
    load.cpuMs = threadCpuMs() - cpu;
    return load;
}

// Ours and the baseline in alternating pairs; prints the medians.
inline void printUiLoads(const char *title, const char *ours, const std::function<QCoro::Task<>()> &oursStart,
                         const char *baseline, const std::function<QCoro::Task<>()> &baselineStart, int pairs)
{
    std::vector<UiLoad> a;
    std::vector<UiLoad> b;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2) {
            a.push_back(uiLoadOf(oursStart));
            b.push_back(uiLoadOf(baselineStart));
        } else {
            b.push_back(uiLoadOf(baselineStart));
            a.push_back(uiLoadOf(oursStart));
        }
    }
    auto median = [](std::vector<UiLoad> loads, double UiLoad::*of) {
        std::sort(loads.begin(), loads.end(), [of](const UiLoad &x, const UiLoad &y) { return x.*of < y.*of; });
        return loads[loads.size() / 2].*of;
    };
    std::printf("\nUI thread during %s (median of %d pairs)\n", title, pairs);
    std::printf("%-30s %10s %16s\n", "", "cpu ms", "longest gap ms");
    std::printf("%-30s %10.1f %16.1f\n", ours, median(a, &UiLoad::cpuMs), median(a, &UiLoad::longestGapMs));
    std::printf("%-30s %10.1f %16.1f\n", baseline, median(b, &UiLoad::cpuMs), median(b, &UiLoad::longestGapMs));
}

} // namespace BenchSupport

} // namespace zelmo
