/*
 * Measures from inside a Qt program how steadily its windows paint and what the process costs at
 * rest, and prints the figures. The notify() override turns window updates into Frame records in
 * the order they end, while TickMeter's signal paces the coroutines, which read those records to
 * tell when painting has died down. rest() and idle() stop that timer first, so that the meter
 * does not wake the process it measures. Stamps are monotonic nanoseconds, so ticks, spans and
 * frames compare directly. The application object must be a MeteredApplication, because instance()
 * is a plain static cast of qApp.
 */
#include "screen_meter.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QThread>
#include <QWindow>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace zelmo::ScreenMeter {

namespace {

// Integer nanoseconds keep differences exact; callers convert to double only after subtracting. A
// failed read leaves the zeroed timespec and gives 0.
qint64 clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// CPU time summed over the process's threads, so a difference can exceed the wall time it spans.
double cpuMs()
{
    return double(clockNs(CLOCK_PROCESS_CPUTIME_ID)) / 1e6;
}

// The kernel's start of this process (in clock ticks since boot) on the
// monotonic clock; good to 10 ms.
qint64 kernelStartNs()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return nowNs();
    const QByteArray stat = file.readAll();
    // The fields after the command name, which may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // The split starts at the process state, field 3 of the stat line, so index 19 is field 22,
    // the start time.
    const qint64 ticks = fields.value(19).toLongLong();
    const qint64 startBoot = ticks * 1000000000LL / sysconf(_SC_CLK_TCK);
    // The start is counted from boot including suspend, so the age is taken on CLOCK_BOOTTIME and
    // then subtracted from the monotonic now. With 100 ticks a second, 12345 ticks is 123.45 s
    // after boot; at 125.45 s the process is 2 s old.
    return nowNs() - (clockNs(CLOCK_BOOTTIME) - startBoot);
}

// A figure of /proc/self/status in kB ("VmRSS", "RssAnon", ...).
qint64 statusKb(const QByteArray &status, const char *key)
{
    // The colon makes the whole name match. "VmRSS:   52344 kB" gives 52344, and a line without a
    // unit, such as a context switch count, parses the same way. A key that is not there gives -1.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A file that cannot be opened reads as empty, which threadWakeups() takes as a thread that has
// gone.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text is the key under which events are counted, so events with the same text add up, even
// from different objects. An example is "Timer to QTimer every 500 ms in Clock". sayEvents()
// relies on the event type coming first.
QString describe(QObject *receiver, const QEvent *event)
{
    // valueToKey() gives null for a type the enum does not name; its number is written instead.
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    QString text = QStringLiteral("%1 to %2")
                       .arg(type ? QLatin1String(type) : QString::number(int(event->type())),
                            QLatin1String(receiver->metaObject()->className()));
    if (!receiver->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(receiver->objectName());
    // A timer that is a member rather than a child is known by its interval.
    if (auto *timer = qobject_cast<QTimer *>(receiver))
        text += QStringLiteral(" every %1 ms").arg(timer->interval());
    if (QObject *parent = receiver->parent())
        text += QStringLiteral(" in %1").arg(QLatin1String(parent->metaObject()->className()));
    return text;
}

// Takes only top-level receivers, a window widget or a QWindow, so an update request sent to a
// child widget does not start a frame of its own.
bool isFrameEvent(QObject *receiver, QEvent::Type type)
{
    if (type != QEvent::UpdateRequest && type != QEvent::Expose)
        return false;
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->isWindow();
    return receiver->isWindowType();
}

} // namespace

qint64 nowNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

qint64 spawnedNs()
{
    // Worked out once, so later calls return the same origin; kernelStartNs() reads two clocks in
    // turn and would vary slightly between calls. An unset or non-numeric variable leaves ok
    // false.
    static const qint64 spawned = [] {
        bool ok = false;
        const qint64 stamp = qEnvironmentVariable("ZELMO_BENCH_SPAWNED_NS").toLongLong(&ok);
        return ok ? stamp : kernelStartNs();
    }();
    return spawned;
}

void say(const QString &key, double value)
{
    std::printf("%s=%.3f\n", qPrintable(key), value);
    // Standard output is block buffered when it is a pipe; the flush lets the reader see each line
    // as it is reported.
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("# %s\n", qPrintable(text));
    std::fflush(stdout);
}

Memory memory()
{
    // One read serves all three figures, so they come from the same snapshot. A figure that is not
    // found stays -1 kB and prints as -0.001.
    const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
    return {double(statusKb(status, "VmRSS")) / 1024.0, double(statusKb(status, "RssAnon")) / 1024.0,
            double(statusKb(status, "RssFile")) / 1024.0};
}

void sayMemory(const QString &prefix)
{
    const Memory m = memory();
    say(prefix + QStringLiteral("_rss_mb"), m.rssMb);
    say(prefix + QStringLiteral("_anon_mb"), m.anonMb);
    say(prefix + QStringLiteral("_file_mb"), m.fileMb);
    const struct mallinfo2 heap = mallinfo2();
    // uordblks counts bytes, not kB, hence the division by 1024 * 1024.
    say(prefix + QStringLiteral("_heap_used_mb"), double(heap.uordblks) / 1048576.0);
}

QMap<int, ThreadWakeups> threadWakeups()
{
    QMap<int, ThreadWakeups> out;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readAll(tasks + QLatin1Char('/') + tid + QStringLiteral("/status"));
        // A thread can end between the directory listing and this read.
        if (status.isEmpty())
            continue;
        ThreadWakeups w;
        w.name = QString::fromUtf8(readAll(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm")).trimmed());
        w.voluntary = statusKb(status, "voluntary_ctxt_switches");
        w.involuntary = statusKb(status, "nonvoluntary_ctxt_switches");
        out.insert(tid.toInt(), w);
    }
    return out;
}

MeteredApplication::MeteredApplication(int &argc, char **argv) : QApplication(argc, argv) {}

// The pointers in own are compared and not dereferenced, and only while counting is on, so they
// may outlive their objects once stopCounting() has run.
void MeteredApplication::startCounting(QList<const QObject *> own)
{
    m_own = std::move(own);
    m_counts.clear();
    m_counting = true;
}

QMap<QString, int> MeteredApplication::stopCounting()
{
    m_counting = false;
    return std::exchange(m_counts, {});
}

bool MeteredApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt calls notify() on whichever thread delivers an event. The members below have no lock, so
    // other threads' events pass straight through.
    if (!receiver || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // Counted before delivery, because handling the event may delete the receiver.
    if (m_counting && !m_own.contains(receiver))
        count(receiver, event);
    // Paint events arrive through this same function while notifyFrame() is still delivering the
    // outer update, which is how the frame learns what it painted.
    if (m_frameDepth > 0 && event->type() == QEvent::Paint) {
        m_painted = true;
        QWidget *widget = static_cast<QWidget *>(receiver);
        if (m_watched && (widget == m_watched || m_watched->isAncestorOf(widget)))
            m_paintedWatched = true;
    }
    // An update or expose handled inside another one belongs to the outer frame; only depth 0
    // opens a new one.
    if (m_frameDepth == 0 && isFrameEvent(receiver, event->type()))
        return notifyFrame(receiver, event);
    return QApplication::notify(receiver, event);
}

bool MeteredApplication::notifyFrame(QObject *receiver, QEvent *event)
{
    // Entered at depth 0 only, so clearing the flags cannot wipe those of a frame in progress.
    m_painted = m_paintedWatched = false;
    const qint64 start = nowNs();
    ++m_frameDepth;
    const bool handled = QApplication::notify(receiver, event);
    --m_frameDepth;
    if (!m_painted)
        return handled;
    m_frames.push_back({start, nowNs(), m_paintedWatched});
    // Kept for the first such frame; watch() sets it back to 0 for the next widget.
    if (m_paintedWatched && m_watchedShownNs == 0)
        m_watchedShownNs = m_frames.back().endNs;
    return handled;
}

void MeteredApplication::count(QObject *receiver, const QEvent *event)
{
    ++m_counts[describe(receiver, event)];
}

TickMeter::TickMeter()
{
    // Precise timing keeps the timer's own slack from showing up as gaps.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &TickMeter::tick);
}

void TickMeter::beginSpan(qint64 atNs, std::function<QString()> phase)
{
    // The given moment stands in for a previous tick, so the wait before the first real tick
    // counts as a gap too. For a span at 0 with ticks at 12 and 45 ms, the longest gap is 33 ms
    // and began at 12 ms.
    m_spanNs = m_lastNs = atNs;
    m_phase = std::move(phase);
    m_lastPhase = m_phase ? m_phase() : QString();
    m_longestMs = m_longestAtMs = 0;
    m_firstTickMs = -1;
    m_longestDuring.clear();
    if (!m_timer.isActive())
        m_timer.start();
}

void TickMeter::tick()
{
    const qint64 now = nowNs();
    const QString phase = m_phase ? m_phase() : QString();
    if (m_firstTickMs < 0)
        m_firstTickMs = double(now - m_spanNs) / 1e6;
    // Zero means neither start() nor beginSpan() has run, so there is nothing to measure from.
    if (m_lastNs > 0) {
        const double gap = double(now - m_lastNs) / 1e6;
        const double at = double(m_lastNs - m_spanNs) / 1e6;
        // What the program did meanwhile: from the phase at the tick before
        // the gap to the one after it.
        const QString during = phase == m_lastPhase ? phase : m_lastPhase + QStringLiteral(" -> ") + phase;
        if (gap > m_longestMs) {
            m_longestMs = gap;
            m_longestAtMs = at;
            m_longestDuring = during;
        }
        if (m_listGaps && gap > 20)
            note(QStringLiteral("gap %1 ms at %2 ms%3")
                     .arg(gap, 0, 'f', 1)
                     .arg(at, 0, 'f', 0)
                     .arg(during.isEmpty() ? QString() : QStringLiteral(", ") + during));
    }
    m_lastNs = now;
    m_lastPhase = phase;
    // Sent last, once the tick's state is stored, so that code run by the signal can read the
    // figures or begin a new span without tick() overwriting it.
    Q_EMIT ticked();
}

// Judged by the end alone: a frame under way at fromNs counts. The result is a copy, unaffected by
// later frames.
std::vector<Frame> framesBetween(qint64 fromNs, qint64 toNs)
{
    std::vector<Frame> out;
    for (const Frame &frame : MeteredApplication::instance()->frames())
        if (frame.endNs > fromNs && frame.endNs <= toNs)
            out.push_back(frame);
    return out;
}

// Takes a copy because it sorts. {1, 9, 3, 5} gives (3 + 5) / 2 = 4, and no values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Frames must be in order of their ends. Ends at 0, 16 and 40 ms give intervals of 16 and 24:
// median 20, worst 24, one over 20. With fewer than two frames the interval figures are 0.
void sayFrames(const QString &prefix, const std::vector<Frame> &frames)
{
    std::vector<double> paints;
    std::vector<double> intervals;
    for (size_t i = 0; i < frames.size(); ++i) {
        paints.push_back(frames[i].paintMs());
        if (i > 0)
            intervals.push_back(double(frames[i].endNs - frames[i - 1].endNs) / 1e6);
    }
    say(prefix + QStringLiteral("_frames"), double(frames.size()));
    say(prefix + QStringLiteral("_paint_ms"), median(paints));
    say(prefix + QStringLiteral("_paint_worst_ms"),
        paints.empty() ? 0 : *std::max_element(paints.begin(), paints.end()));
    say(prefix + QStringLiteral("_interval_ms"), median(intervals));
    say(prefix + QStringLiteral("_interval_worst_ms"),
        intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end()));
    say(prefix + QStringLiteral("_over_20"),
        double(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 20; })));
}

QCoro::Task<> nextTick(TickMeter &meter)
{
    // After rest() or idle() the timer is stopped. start() also moves the last tick to now, so the
    // stopped time is not taken for a gap.
    if (!meter.timer()->isActive())
        meter.start();
    co_await qCoro(&meter, &TickMeter::ticked);
}

QCoro::Task<bool> tickUntil(TickMeter &meter, std::function<bool()> done, int timeoutMs)
{
    const qint64 until = nowNs() + qint64(timeoutMs) * 1000000;
    // done() is tested before the deadline, so a condition already true needs no tick, and one met
    // during a long stall still counts. The deadline is looked at only between ticks and can be
    // overrun by one gap.
    while (!done()) {
        if (nowNs() > until)
            co_return false;
        co_await nextTick(meter);
    }
    co_return true;
}

QCoro::Task<qint64> settle(TickMeter &meter, qint64 sinceNs, int minMs, int quietMs, int maxMs)
{
    maxMs = std::max(maxMs, minMs);
    // Starting from sinceNs ignores older frames, and is the result when no later frame ends.
    qint64 last = sinceNs;
    for (;;) {
        co_await nextTick(meter);
        const qint64 now = nowNs();
        const std::vector<Frame> &frames = MeteredApplication::instance()->frames();
        if (!frames.empty())
            last = std::max(last, frames.back().endNs);
        const qint64 elapsed = now - sinceNs;
        if (elapsed >= qint64(maxMs) * 1000000)
            co_return last;
        // With minMs 100 and quietMs 50, a last frame ending at 80 ms lets the first tick from 130
        // ms on return 80 ms. Painting that goes on without such a pause is cut off by maxMs
        // above.
        if (elapsed >= qint64(minMs) * 1000000 && now - last >= qint64(quietMs) * 1000000)
            co_return last;
    }
}

QCoro::Task<> rest(TickMeter &meter, QString prefix, int restMs)
{
    // The meter stays stopped afterwards; the next nextTick() or beginSpan() starts it again.
    meter.stop();
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(restMs);
    co_await qCoro(&wait).waitForTimeout();
    sayMemory(prefix);
}

namespace {

// The wait's own end wakes the UI thread once: it is not counted.
void sayWakeups(const QMap<int, ThreadWakeups> &before, const QMap<int, ThreadWakeups> &after, double minutes)
{
    // On Linux the main thread's id equals the process id, which picks the UI thread out of the
    // map.
    const int ui = int(getpid());
    const qint64 own = 1;
    qint64 all = 0;
    qint64 involuntary = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A thread that began during the wait has no earlier entry and counts from zero; one that
        // ended is not in after and drops out. For the UI thread, 130 before and 143 after give
        // 12, or 24.0 a minute over half a minute.
        const ThreadWakeups was = before.value(it.key());
        const qint64 woke = it->voluntary - was.voluntary - (it.key() == ui ? own : 0);
        all += woke;
        involuntary += it->involuntary - was.involuntary;
        if (woke > 0)
            note(QStringLiteral("idle thread %1%2: %3 wake-ups (%4 a minute)")
                     .arg(it->name, it.key() == ui ? QStringLiteral(" (UI)") : QString())
                     .arg(woke)
                     .arg(double(woke) / minutes, 0, 'f', 1));
    }
    say(QStringLiteral("idle_ui_wakeups"), double(after.value(ui).voluntary - before.value(ui).voluntary - own));
    say(QStringLiteral("idle_wakeups"), double(all));
    say(QStringLiteral("idle_preemptions"), double(involuntary));
}

void sayEvents(const QMap<QString, int> &events, double minutes)
{
    int timers = 0;
    int total = 0;
    for (auto it = events.cbegin(); it != events.cend(); ++it) {
        total += it.value();
        // Matches the start of the text describe() builds; changing that format would change this
        // count.
        if (it.key().startsWith(QStringLiteral("Timer ")))
            timers += it.value();
        note(QStringLiteral("idle event %1: %2 (%3 a minute)")
                 .arg(it.key())
                 .arg(it.value())
                 .arg(double(it.value()) / minutes, 0, 'f', 1));
    }
    say(QStringLiteral("idle_events"), total);
    say(QStringLiteral("idle_timer_events"), timers);
}

} // namespace

QCoro::Task<> idle(TickMeter &meter, int idleMs)
{
    meter.stop();
    MeteredApplication *app = MeteredApplication::instance();
    QTimer end;
    end.setSingleShot(true);
    const QMap<int, ThreadWakeups> before = threadWakeups();
    const double cpu = cpuMs();
    const qint64 start = nowNs();
    // Leaves out the wait's own timer as well as the meter's, so the counts hold the program's
    // events.
    app->startCounting({&end, meter.timer()});
    end.start(idleMs);
    co_await qCoro(&end).waitForTimeout();
    const QMap<QString, int> events = app->stopCounting();
    const QMap<int, ThreadWakeups> after = threadWakeups();
    // The time that really passed, not idleMs, is the base of the rates, since the timeout may
    // come late.
    const double ms = double(nowNs() - start) / 1e6;
    say(QStringLiteral("idle_ms"), ms);
    say(QStringLiteral("idle_cpu_ms"), cpuMs() - cpu);
    const double minutes = ms / 60000.0;
    sayWakeups(before, after, minutes);
    sayEvents(events, minutes);
}

} // namespace zelmo::ScreenMeter

namespace zelmo::ScreenMeter {

namespace {

// Takes the task by value so that it lives in this coroutine while awaited. An exception from the
// script is rethrown at the co_await, leaving code at 2, and exit() is reached either way.
QCoro::Task<> exitWith(QCoro::Task<int> script)
{
    int code = 2;
    try {
        code = co_await std::move(script);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the run failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the run failed\n");
    }
    QCoreApplication::exit(code);
}

} // namespace

void runToExit(QCoro::Task<int> script)
{
    // QCoro starts a task at once and lets it run on after its Task object is dropped.
    // QCoreApplication::exit() acts on a running event loop, so the script has to be still waiting
    // when exec() begins.
    exitWith(std::move(script));
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    bool ok = false;
    // A name that comes last, or is followed by something other than an integer, leaves ok false
    // and gives the fallback. The first occurrence wins.
    const int value = at >= 0 ? args.value(at + 1).toInt(&ok) : 0;
    return ok ? value : fallback;
}

} // namespace zelmo::ScreenMeter
