// The whole app's start-up over ten years of data, as the host runs it, in
// child processes of this program: the longest gap between the ticks of a
// 10 ms timer on the UI thread from the event loop's first tick until the
// home shell shows and the opening has ended (plus a second), the resident
// memory at rest, and what wakes the process while it is idle; the same
// memory and idle figures of a bare Qt Widgets window on the same display.
//
//   bench_startup [--small | --empty] [--rounds n] [--quick] [--gaps]
//
// --small uses about a fiftieth of the data, --empty none at all, --quick shortens the waits at
// rest and idle, --gaps lists every gap over 20 ms. Run on a real display
// with xvfb-run -a, or with QT_QPA_PLATFORM=offscreen.
#include "app_services.h"
#include "bench_support.h"
#include "core/app_paths.h"
#include "core/drain_events.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "main.h"
#include "screens/home/home_shell.h"
#include "services/settings_service.h"
#include "startup.h"
#include "ten_years.h"
#include "widgets/app_opening.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QProcess>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace zelmo;

namespace {

const char *const kCompany = "ZelmoBench";
const char *const kProduct = "zelmo";

struct Options {
    bool small = false;
    bool empty = false;
    bool quick = false;
    bool gaps = false;
    int rounds = 1;

    // How long the meter runs on after the home shell shows.
    int afterMs() const { return quick ? 200 : 1000; }
    int restMs() const { return quick ? 300 : 3000; }
    int idleMs() const { return quick ? 500 : 5000; }
};

Options optionsFrom(const QStringList &args)
{
    Options o;
    o.small = args.contains(QStringLiteral("--small"));
    o.empty = args.contains(QStringLiteral("--empty"));
    o.quick = args.contains(QStringLiteral("--quick"));
    o.gaps = args.contains(QStringLiteral("--gaps"));
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    if (at >= 0 && at + 1 < args.size())
        o.rounds = std::max(1, args.at(at + 1).toInt());
    return o;
}

void nameApplication()
{
    QCoreApplication::setOrganizationName(QLatin1String(kCompany));
    QCoreApplication::setApplicationName(QLatin1String(kProduct));
}

// A figure of /proc/self/status in kB ("VmRSS", "RssAnon", ...).
qint64 statusKb(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Context switches of every thread of the process: each is a thread that
// went to sleep, so their growth counts wake-ups.
qint64 contextSwitches()
{
    qint64 total = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile file(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void say(const char *key, double value)
{
    std::printf("%s=%.3f\n", key, value);
    std::fflush(stdout);
}

// Counts what the UI thread is woken for while nothing happens: every event
// delivered to an object but the meter's own timers.
class IdleWatch : public QObject {
public:
    explicit IdleWatch(QList<const QObject *> own) : m_own(std::move(own)) {}

    void begin()
    {
        m_events.clear();
        m_cpu = cpuMs();
        m_switches = contextSwitches();
        m_counting = true;
        qApp->installEventFilter(this);
    }
    void end()
    {
        m_counting = false;
        qApp->removeEventFilter(this);
        say("idle_cpu_ms", cpuMs() - m_cpu);
        say("idle_wakeups", double(contextSwitches() - m_switches));
        int timers = 0;
        int all = 0;
        for (auto it = m_events.cbegin(); it != m_events.cend(); ++it) {
            all += it.value();
            if (it.key().startsWith(QStringLiteral("Timer ")))
                timers += it.value();
            std::printf("# idle event %s x%d\n", qPrintable(it.key()), it.value());
        }
        say("idle_timer_events", timers);
        say("idle_events", all);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_counting && !m_own.contains(watched)) {
            const char *type = event->type() == QEvent::Timer ? "Timer" : "Event";
            const QString key = QStringLiteral("%1 %2 to %3")
                                    .arg(QLatin1String(type))
                                    .arg(int(event->type()))
                                    .arg(QLatin1String(watched->metaObject()->className()));
            ++m_events[key];
        }
        return false;
    }

private:
    QList<const QObject *> m_own;
    QMap<QString, int> m_events;
    double m_cpu = 0;
    qint64 m_switches = 0;
    bool m_counting = false;
};

// The 10 ms ticks of the UI thread: the longest gap between two, from the
// first tick until done() says the watched span is over.
class StallMeter : public QObject {
public:
    using Phase = std::function<QString()>;

    StallMeter(std::function<bool()> done, int afterMs, bool listGaps, Phase phase = {})
        : m_done(std::move(done)), m_phase(std::move(phase)), m_afterNs(afterMs * 1000000LL), m_listGaps(listGaps)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(10);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_tick.start();
    }

    const QTimer *timer() const { return &m_tick; }
    std::function<void()> onOver;

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const QString phase = m_phase ? m_phase() : QString();
        if (m_ticks++ == 0) {
            m_first = m_last = now;
            m_lastPhase = phase;
            say("first_tick_ms", double(now) / 1e6);
            return;
        }
        const double gap = double(now - m_last) / 1e6;
        // What start-up did meanwhile: from the phase seen at the tick
        // before the gap to the one after it.
        const QString during = phase == m_lastPhase ? phase : m_lastPhase + QStringLiteral(" -> ") + phase;
        if (gap > m_longest) {
            m_longest = gap;
            m_longestAt = double(m_last - m_first) / 1e6;
            m_longestDuring = during;
        }
        if (m_listGaps && gap > 20)
            std::printf("# gap %.1f ms at %.0f ms, %s\n", gap, double(m_last - m_first) / 1e6, qPrintable(during));
        m_last = now;
        m_lastPhase = phase;
        if (m_endAt < 0 && m_done()) {
            say("shown_ms", double(now - m_first) / 1e6);
            m_endAt = now + m_afterNs;
        }
        if (m_endAt >= 0 && now >= m_endAt) {
            m_tick.stop();
            say("longest_gap_ms", m_longest);
            say("longest_gap_at_ms", m_longestAt);
            if (!m_longestDuring.isEmpty())
                std::printf("# longest gap during %s\n", qPrintable(m_longestDuring));
            say("ticks", double(m_ticks));
            if (onOver)
                onOver();
        }
    }

    std::function<bool()> m_done;
    Phase m_phase;
    qint64 m_afterNs;
    bool m_listGaps;
    QString m_lastPhase;
    QString m_longestDuring;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_ticks = 0;
    qint64 m_first = 0;
    qint64 m_last = 0;
    qint64 m_endAt = -1;
    double m_longest = 0;
    double m_longestAt = 0;
};

void sayMemory()
{
    say("rss_mb", double(statusKb("VmRSS")) / 1024.0);
    say("rss_anon_mb", double(statusKb("RssAnon")) / 1024.0);
    say("rss_file_mb", double(statusKb("RssFile")) / 1024.0);
    const struct mallinfo2 heap = mallinfo2();
    say("heap_used_mb", double(heap.uordblks) / 1048576.0);
    say("heap_free_mb", double(heap.fordblks) / 1048576.0);
}

// After the watched span: memory once at rest, then what idling costs.
void restThenIdle(const Options &o, IdleWatch &watch, QTimer &rest, QTimer &idle)
{
    rest.setSingleShot(true);
    idle.setSingleShot(true);
    QObject::connect(&rest, &QTimer::timeout, &watch, [&watch, &idle, o] {
        sayMemory();
        watch.begin();
        idle.start(o.idleMs());
    });
    QObject::connect(&idle, &QTimer::timeout, &watch, [&watch] {
        watch.end();
        QCoreApplication::exit(0);
    });
    rest.start(o.restMs());
}

int runMake(const Options &o)
{
    int noArguments = 0;
    QCoreApplication application(noArguments, nullptr);
    nameApplication();
    const QString dir = AppPaths::dataDir();
    QDir(dir).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    // Midnight today: the same data all day, and "now" lies in it.
    TenYears::make(dir, QDateTime(QDate::currentDate(), QTime(0, 0)),
                   o.empty   ? TenYears::Sizes{0, 0, 0, 0, 0, 0, 0}
                   : o.small ? TenYears::small()
                             : TenYears::heavy());
    SettingsService settings;
    BenchSupport::await(settings.init(dir));
    BenchSupport::await(settings.saveProfile(QStringLiteral("Sam"), QStringLiteral("Sam")));
    BenchSupport::await(settings.skipSignIn());
    BenchSupport::await(settings.completeSetup());
    say("make_s", double(clock.elapsed()) / 1e3);
    return 0;
}

// What the stores hold once loaded, to see that every row was read.
void sayRecords(const AppServices &s)
{
    std::printf("# records: %lld tasks, %lld notes, %lld files, %lld habits, %lld money entries, %lld journal "
                "entries\n",
                qint64(s.data->tasks().size()), qint64(s.data->notes().size()), qint64(s.data->files().size()),
                qint64(s.habits->habits().size()), qint64(s.money->expenses().size()),
                qint64(s.journal->entries().size()));
}

// How far start-up has come, from what it has made and loaded so far.
QString phaseOf(AppMain &app)
{
    Startup *startup = app.startup();
    if (!startup)
        return QStringLiteral("before start-up");
    const AppServices &s = startup->services();
    AppOpening *opening = startup->opening();
    if (opening && opening->app())
        return opening->isOver() ? QStringLiteral("home shell") : QStringLiteral("root view in the opening");
    if (!s.data)
        return QStringLiteral("settings and opening");
    if (!s.habits)
        return QStringLiteral("data store loading");
    if (s.habits->habits().isEmpty())
        return QStringLiteral("habits loading");
    if (s.money->expenses().isEmpty())
        return QStringLiteral("money loading");
    if (s.journal->entries().isEmpty())
        return QStringLiteral("journal loading");
    return s.biometric ? QStringLiteral("root view") : QStringLiteral("services after the loads");
}

// The host's start, with the meter's timer running before the event loop.
int runApp(int argc, char **argv, const Options &o)
{
    pinLocalTimeZone();
    QApplication application(argc, argv);
    nameApplication();
    std::printf("# platform %s\n", qPrintable(QGuiApplication::platformName()));
    const HostInfo host{QLatin1String(kCompany), QLatin1String(kProduct), QStringLiteral("Zelmo"),
                        QStringLiteral("1.0"), 1};
    int code = 0;
    {
        QMainWindow window;
        window.setGeometry(10, 10, 1280, 720);
        AppMain app(host, {});
        auto shown = [&app] {
            Startup *startup = app.startup();
            AppOpening *opening = startup ? startup->opening() : nullptr;
            if (!opening || !opening->isOver() || !opening->app())
                return false;
            auto *shell = opening->app()->findChild<HomeShell *>();
            return shell && shell->isVisible();
        };
        StallMeter meter(shown, o.afterMs(), o.gaps, [&app] { return phaseOf(app); });
        QTimer rest;
        QTimer idle;
        QTimer giveUp;
        IdleWatch watch({meter.timer(), &rest, &idle, &giveUp});
        meter.onOver = [&] {
            giveUp.stop();
            sayRecords(app.startup()->services());
            restThenIdle(o, watch, rest, idle);
        };
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &watch, [] {
            std::fprintf(stderr, "the home shell did not show within a minute\n");
            QCoreApplication::exit(3);
        });
        giveUp.start(60000);
        if (!app.start(&window))
            return 2;
        code = application.exec();
        app.shutdown();
    }
    drainEvents();
    return code;
}

int runBare(int argc, char **argv, const Options &o)
{
    QApplication application(argc, argv);
    nameApplication();
    std::printf("# platform %s\n", qPrintable(QGuiApplication::platformName()));
    QWidget window;
    window.setGeometry(10, 10, 1280, 720);
    QElapsedTimer since;
    since.start();
    StallMeter meter([&since] { return since.elapsed() > 0; }, o.afterMs(), false);
    QTimer rest;
    QTimer idle;
    IdleWatch watch({meter.timer(), &rest, &idle});
    meter.onOver = [&] { restThenIdle(o, watch, rest, idle); };
    window.show();
    return application.exec();
}

using Figures = QMap<QString, double>;

Figures runChild(const QString &mode, const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{mode} + args);
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode), child.readAllStandardOutput().constData());
        std::exit(1);
    }
    Figures figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith('#')) {
            std::printf("  %s\n", line.mid(2).constData());
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            figures[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).toDouble();
    }
    return figures;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int runAll(const QStringList &args, const Options &o)
{
    int noArguments = 0;
    QCoreApplication application(noArguments, nullptr);
    const QString root = BenchSupport::freshFolder("startup");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    const Figures made = runChild(QStringLiteral("--make"), args);
    std::printf("data made in %.1f s (%s)\n", made.value(QStringLiteral("make_s")),
                o.empty   ? "none"
                : o.small ? "small"
                          : "ten years");
    const char *keys[] = {"longest_gap_ms", "longest_gap_at_ms", "first_tick_ms", "shown_ms",     "rss_mb",
                          "rss_anon_mb",    "rss_file_mb",       "heap_used_mb",  "heap_free_mb", "idle_cpu_ms",
                          "idle_wakeups",   "idle_timer_events", "idle_events"};
    QMap<QString, std::vector<double>> app;
    QMap<QString, std::vector<double>> bare;
    for (int r = 0; r < o.rounds; ++r) {
        std::printf("round %d: bare window\n", r + 1);
        const Figures b = runChild(QStringLiteral("--bare"), args);
        std::printf("round %d: app\n", r + 1);
        const Figures a = runChild(QStringLiteral("--app"), args);
        for (const char *key : {"longest_gap_ms", "rss_mb", "idle_timer_events"})
            if (!a.contains(QLatin1String(key)) || !b.contains(QLatin1String("rss_mb"))) {
                std::fprintf(stderr, "a run did not report %s\n", key);
                return 1;
            }
        for (const char *key : keys) {
            const QString k = QLatin1String(key);
            if (a.contains(k))
                app[k].push_back(a.value(k));
            if (b.contains(k))
                bare[k].push_back(b.value(k));
        }
    }
    std::printf("\n%-20s %12s %12s\n", "median of rounds", "app", "bare window");
    for (const char *key : keys) {
        const QString k = QLatin1String(key);
        std::printf("%-20s %12.1f %12s\n", key, median(app.value(k)),
                    bare.contains(k) ? qPrintable(QString::number(median(bare.value(k)), 'f', 1)) : "");
    }
    const double ratio = median(app.value(QStringLiteral("rss_mb"))) / median(bare.value(QStringLiteral("rss_mb")));
    std::printf("\nlongest UI-thread gap %.1f ms (goal 50 ms), memory at rest %.2fx a bare window (goal 2.5x)\n",
                median(app.value(QStringLiteral("longest_gap_ms"))), ratio);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Options o = optionsFrom(args);
    if (args.value(0) == QLatin1String("--make"))
        return runMake(o);
    if (args.value(0) == QLatin1String("--app"))
        return runApp(argc, argv, o);
    if (args.value(0) == QLatin1String("--bare"))
        return runBare(argc, argv, o);
    return runAll(args, o);
}
