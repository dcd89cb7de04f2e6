#pragma once

// What the screen benchmarks measure inside the program they run, the app or
// the bare window, the same way in both: the frames of its windows (the
// handling of a window's update request or expose, from painting through the
// backing store's flush), the ticks of a 10 ms timer on the UI thread, the
// events the UI thread handles, and the process's memory and its threads'
// wake-ups. A program reports "key=value" lines and "# " notes on its
// standard output for the driver to read.

#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace zelmo::ScreenMeter {

// CLOCK_MONOTONIC, which the driver's stamp shares.
qint64 nowNs();
// When the driver started this process (its stamp in ZELMO_BENCH_SPAWNED_NS
// just before the start), else the kernel's start time of the process.
qint64 spawnedNs();

void say(const QString &key, double value);
void note(const QString &text);

struct Memory {
    double rssMb = 0;
    double anonMb = 0;
    double fileMb = 0;
};
Memory memory();
// "<prefix>_rss_mb", "<prefix>_anon_mb", "<prefix>_file_mb".
void sayMemory(const QString &prefix);

// Sleeps that ended, per thread: each is a wake-up of that thread.
struct ThreadWakeups {
    QString name;
    qint64 voluntary = 0;
    qint64 involuntary = 0;
};
QMap<int, ThreadWakeups> threadWakeups();

// A frame that painted something: when its handling began and ended, and
// whether it painted the watched widget (or something inside it).
struct Frame {
    qint64 startNs = 0;
    qint64 endNs = 0;
    bool showsWatched = false;
    double paintMs() const { return double(endNs - startNs) / 1e6; }
};

// The application object of a measured program: it times every frame of
// its windows and, while asked to, counts the events the UI thread handles.
class MeteredApplication : public QApplication {
public:
    MeteredApplication(int &argc, char **argv);
    static MeteredApplication *instance() { return static_cast<MeteredApplication *>(qApp); }

    // In order; an update that painted nothing is no frame.
    const std::vector<Frame> &frames() const { return m_frames; }
    // The frames from now on say whether they painted this widget.
    void watch(QWidget *widget)
    {
        m_watched = widget;
        m_watchedShownNs = 0;
    }
    // The end of the first frame that painted the watched widget, 0 until then.
    qint64 watchedShownNs() const { return m_watchedShownNs; }

    // Every event delivered on the UI thread, by kind and receiver, except
    // those to the given objects (the meter's own timers).
    void startCounting(QList<const QObject *> own);
    QMap<QString, int> stopCounting();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool notifyFrame(QObject *receiver, QEvent *event);
    void count(QObject *receiver, const QEvent *event);

    std::vector<Frame> m_frames;
    QPointer<QWidget> m_watched;
    qint64 m_watchedShownNs = 0;
    int m_frameDepth = 0;
    bool m_painted = false;
    bool m_paintedWatched = false;
    bool m_counting = false;
    QList<const QObject *> m_own;
    QMap<QString, int> m_counts;
};

// Ticks every 10 ms on the UI thread and keeps the longest gap between two
// ticks of the current span.
class TickMeter : public QObject {
    Q_OBJECT
public:
    TickMeter();

    void start()
    {
        m_lastNs = nowNs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    const QTimer *timer() const { return &m_timer; }

    // A span from the given moment, which counts as its first tick. The
    // phase, when given, names what the program did at each tick, and gaps
    // over 20 ms are listed with it when listGaps is set.
    void beginSpan(qint64 atNs, std::function<QString()> phase = {});
    double longestMs() const { return m_longestMs; }
    // From the span's start to its first tick.
    double firstTickMs() const { return m_firstTickMs; }
    // How long into the span the longest gap began.
    double longestAtMs() const { return m_longestAtMs; }
    QString longestDuring() const { return m_longestDuring; }
    void setListGaps(bool list) { m_listGaps = list; }

Q_SIGNALS:
    void ticked();

private:
    void tick();

    QTimer m_timer;
    std::function<QString()> m_phase;
    QString m_lastPhase;
    qint64 m_spanNs = 0;
    qint64 m_lastNs = 0;
    double m_longestMs = 0;
    double m_longestAtMs = 0;
    double m_firstTickMs = -1;
    QString m_longestDuring;
    bool m_listGaps = false;
};

// The frames that ended after `from` and up to `to`.
std::vector<Frame> framesBetween(qint64 fromNs, qint64 toNs);

// Paint per frame (median, worst) and the intervals between the ends of
// successive frames (median, worst, how many over 20 ms), as
// "<prefix>_frames", "<prefix>_paint_ms", "<prefix>_paint_worst_ms",
// "<prefix>_interval_ms", "<prefix>_interval_worst_ms", "<prefix>_over_20".
void sayFrames(const QString &prefix, const std::vector<Frame> &frames);

double median(std::vector<double> values);

// Resumes at the meter's next tick.
QCoro::Task<> nextTick(TickMeter &meter);
// Ticks until done() holds; false when it did not within timeoutMs.
QCoro::Task<bool> tickUntil(TickMeter &meter, std::function<bool()> done, int timeoutMs);
// Ticks until no frame has ended for quietMs, at least minMs and at most
// maxMs after `since`; returns the end of the last frame (or now).
QCoro::Task<qint64> settle(TickMeter &meter, qint64 sinceNs, int minMs, int quietMs, int maxMs);

// Memory after restMs without input, as "<prefix>_..." (the meter stopped).
QCoro::Task<> rest(TickMeter &meter, QString prefix, int restMs);
// idleMs without input, the meter stopped: the UI thread's and every
// thread's wake-ups, the events handled and what they were ("idle_...").
QCoro::Task<> idle(TickMeter &meter, int idleMs);

// A program's script, which nobody awaits: when it ends the event loop
// ends with its exit code (2 when it threw, after saying why).
void runToExit(QCoro::Task<int> script);

// The value after a "--name" argument, else the fallback.
int intArgument(const QStringList &args, const QString &name, int fallback);

} // namespace zelmo::ScreenMeter
