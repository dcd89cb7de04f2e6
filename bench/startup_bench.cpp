// What the user meets, measured on the program itself: the driver of the
// screen benchmark. It makes ten years of data and a fiftieth of it, then
// runs, round after round and alternating, the app over each
// (bench_screen_app: the host's start with a meter and a scripted user) and
// a bare Qt Widgets window (bench_bare_window), each in a process of its
// own on the display it is given (with openbox managing it when it has no
// window manager), with a private session bus on which this program serves
// the desktop's notifications. It prints the medians as one
// table: the longest UI-thread gaps of the start and of page switches,
// paint per frame while Tasks and Notes scroll, the frames of a task's tick,
// memory at rest and after every page against the bare window, idle
// wake-ups, and bench_backup's restore and backup against cp -r.
//
//   bench_startup [--rounds n] [--quick] [--small | --empty] [--gaps]
//                 [--idle-s n] [--no-backup] [--shots folder]
//
// --quick is the smoke test: one round, short waits, few wheel notches, no
// backup. --small and --empty run only that data beside the bare window,
// --gaps lists the start's gaps over 20 ms with what start-up was doing,
// --shots keeps a picture of the window after each step. Run it on a
// virtual display: xvfb-run -a build/bench/bench_startup (or offscreen).
#include "bench_support.h"
#include "core/app_paths.h"
#include "host_version.h"
#include "screen_meter.h"
#include "services/fake_notification_server.h"
#include "services/private_bus.h"
#include "services/settings_service.h"
#include "ten_years.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zelmo;

namespace {

struct Options {
    int rounds = 3;
    bool quick = false;
    bool gaps = false;
    bool backup = true;
    int idleS = 60;
    QString only; // "small" or "empty": that data alone beside the bare window
    QString shots;

    int restMs() const { return quick ? 300 : 3000; }
    int idleMs() const { return quick ? 1000 : idleS * 1000; }
    int notches() const { return quick ? 6 : 40; }
};

Options optionsFrom(const QStringList &args)
{
    Options o;
    o.quick = args.contains(QStringLiteral("--quick"));
    o.gaps = args.contains(QStringLiteral("--gaps"));
    o.backup = !o.quick && !args.contains(QStringLiteral("--no-backup"));
    o.rounds = std::max(1, ScreenMeter::intArgument(args, QStringLiteral("--rounds"), o.quick ? 1 : o.rounds));
    o.idleS = std::max(1, ScreenMeter::intArgument(args, QStringLiteral("--idle-s"), o.idleS));
    if (args.contains(QStringLiteral("--small")))
        o.only = QStringLiteral("small");
    if (args.contains(QStringLiteral("--empty")))
        o.only = QStringLiteral("empty");
    const qsizetype shots = args.indexOf(QStringLiteral("--shots"));
    if (shots >= 0)
        o.shots = QDir(args.value(shots + 1)).absolutePath();
    return o;
}

// The data a run starts from: ten years, a fiftieth of it, or none.
TenYears::Sizes sizesNamed(const QString &name)
{
    if (name == QLatin1String("small"))
        return TenYears::small();
    if (name == QLatin1String("empty"))
        return {0, 0, 0, 0, 0, 0, 0};
    return TenYears::heavy();
}

// In a process of its own, with the host's names under the run's
// XDG_DATA_HOME: the data folder the app will open, signed in and set up.
int runMake(const QString &size)
{
    int noArguments = 0;
    QCoreApplication application(noArguments, nullptr);
    QCoreApplication::setOrganizationName(QStringLiteral(ZELMO_HOST_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZELMO_HOST_PRODUCT));
    const QString dir = AppPaths::dataDir();
    QDir(dir).removeRecursively();
    // Midnight today: the same data all day, and "now" lies in it.
    TenYears::make(dir, QDateTime(QDate::currentDate(), QTime(0, 0)), sizesNamed(size));
    SettingsService settings;
    BenchSupport::await(settings.init(dir));
    BenchSupport::await(settings.saveProfile(QStringLiteral("Sam"), QStringLiteral("Sam")));
    BenchSupport::await(settings.skipSignIn());
    BenchSupport::await(settings.completeSetup());
    return 0;
}

using Figures = QMap<QString, double>;

// What a run wrote to its error output, each line once with how often.
QStringList warningsIn(const QByteArray &err)
{
    QMap<QString, int> counts;
    QStringList order;
    for (const QByteArray &line : err.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        if (!counts.contains(text))
            order << text;
        ++counts[text];
    }
    QStringList out;
    for (const QString &text : std::as_const(order))
        out << QStringLiteral("said %1 time(s): %2").arg(counts.value(text)).arg(text);
    return out;
}

struct Outcome {
    Figures figures;
    QStringList notes;
};

// A program run to its end while this event loop serves the bus.
Outcome runProgram(const QString &program, const QStringList &args, QProcessEnvironment env,
                   const QString &workingDir = {})
{
    QProcess child;
    if (!workingDir.isEmpty())
        child.setWorkingDirectory(workingDir);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &child, &QProcess::kill);
    limit.start(30 * 60 * 1000);
    env.insert(QStringLiteral("ZELMO_BENCH_SPAWNED_NS"), QString::number(ScreenMeter::nowNs()));
    child.setProcessEnvironment(env);
    child.start(program, args);
    loop.exec();
    child.waitForFinished(5000);
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed (exit %d):\n%s\n%s\n", qPrintable(program), qPrintable(args.join(' ')),
                     child.exitCode(), out.constData(), err.constData());
        std::exit(1);
    }
    Outcome outcome;
    outcome.notes = warningsIn(err);
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("# ")) {
            outcome.notes << QString::fromUtf8(line.mid(2));
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            outcome.figures[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).toDouble();
    }
    return outcome;
}

QString sibling(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

void copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) != 0) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
        std::exit(1);
    }
    // Nothing left for the kernel to write back while the run is timed.
    QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), to});
}

// The per-minute rates of an idle run, for runs of any length.
void addRates(Figures &f)
{
    const double minutes = f.value(QStringLiteral("idle_ms")) / 60000.0;
    if (minutes <= 0)
        return;
    for (const char *key : {"idle_ui_wakeups", "idle_wakeups", "idle_events", "idle_timer_events"})
        f[QLatin1String(key) + QStringLiteral("_per_min")] = f.value(QLatin1String(key)) / minutes;
}

// The medians of every figure, per kind of run ("ten", "small", "empty",
// "bare"), and the notes of each kind's first run.
class Results {
public:
    void add(const QString &kind, const Outcome &outcome)
    {
        for (auto it = outcome.figures.cbegin(); it != outcome.figures.cend(); ++it)
            m_values[kind][it.key()].push_back(it.value());
        if (!m_notes.contains(kind))
            m_notes[kind] = outcome.notes;
    }
    // NaN when the kind did not run or did not report it.
    double median(const QString &kind, const char *key) const
    {
        const auto values = m_values.value(kind).value(QLatin1String(key));
        return values.empty() ? std::nan("") : ScreenMeter::median(values);
    }
    QStringList notes(const QString &kind) const { return m_notes.value(kind); }

private:
    QMap<QString, QMap<QString, std::vector<double>>> m_values;
    QMap<QString, QStringList> m_notes;
};

QString labelOf(const QString &kind)
{
    if (kind == QLatin1String("ten"))
        return QStringLiteral("ten years");
    if (kind == QLatin1String("bare"))
        return QStringLiteral("bare window");
    return kind + QStringLiteral(" data");
}

// One line of the table: a text per column, the goal, and whether the app's
// runs meet it (empty when the line has no goal of its own).
struct Line {
    QString what;
    QStringList cells;
    QString goal;
    QString verdict;
};

class Table {
public:
    Table(const Results &results, QStringList kinds) : m_results(results), m_kinds(std::move(kinds)) {}

    // A figure per kind, formatted; within <= limit when a limit is given.
    void figure(const QString &what, const char *key, const char *unit, const QString &goal = {},
                double limit = std::nan(""), bool withBare = false)
    {
        Line line{what, {}, goal, {}};
        std::vector<double> checked;
        for (const QString &kind : m_kinds) {
            const bool bare = kind == QLatin1String("bare");
            const double v = m_results.median(kind, key);
            line.cells << (bare && !withBare ? QString() : format(v, unit));
            if (!bare && !std::isnan(v))
                checked.push_back(v);
        }
        if (!std::isnan(limit))
            line.verdict = verdict(checked, limit);
        m_lines << line;
    }
    // The median worst beside the median, as "11.5 (20.1)".
    void pair(const QString &what, const char *key, const char *worstKey, const char *unit, const QString &goal = {},
              double limit = std::nan(""))
    {
        figure(what, key, unit, goal, limit);
        Line &line = m_lines.last();
        for (int i = 0; i < m_kinds.size(); ++i) {
            const double worst = m_results.median(m_kinds.at(i), worstKey);
            if (!line.cells.at(i).isEmpty() && !std::isnan(worst))
                line.cells[i] += QStringLiteral(" (%1)").arg(worst, 0, 'f', 1);
        }
    }
    // A figure of each app run over the bare window's.
    void overBare(const QString &what, const char *key, const char *bareKey, const QString &goal, double limit)
    {
        Line line{what, {}, goal, {}};
        const double bare = m_results.median(QStringLiteral("bare"), bareKey);
        std::vector<double> checked;
        for (const QString &kind : m_kinds) {
            const double v = kind == QLatin1String("bare") ? std::nan("") : m_results.median(kind, key) / bare;
            line.cells << format(v, "x");
            if (!std::isnan(v))
                checked.push_back(v);
        }
        line.verdict = verdict(checked, limit);
        m_lines << line;
    }
    // A line whose one text stands in the first column.
    void text(const QString &what, const QString &cell, const QString &goal = {}, const QString &verdict = {})
    {
        Line line{what, {cell}, goal, verdict};
        while (line.cells.size() < m_kinds.size())
            line.cells << QString();
        m_lines << line;
    }
    void heading(const QString &what) { m_lines << Line{what, {}, {}, {}}; }

    void print() const
    {
        std::printf("\n%-54s", "");
        for (const QString &kind : m_kinds)
            std::printf(" %16s", qPrintable(labelOf(kind)));
        std::printf("  %-26s\n", "goal");
        for (const Line &line : m_lines) {
            if (line.cells.isEmpty()) {
                std::printf("%s\n", qPrintable(line.what));
                continue;
            }
            std::printf("  %-52s", qPrintable(line.what));
            for (const QString &cell : line.cells)
                std::printf(" %16s", qPrintable(cell));
            std::printf("  %-26s %s\n", qPrintable(line.goal), qPrintable(line.verdict));
        }
    }

private:
    // Every app run's figure within the limit; nothing to say without one.
    static QString verdict(const std::vector<double> &values, double limit)
    {
        if (values.empty())
            return {};
        const bool meets = std::all_of(values.begin(), values.end(), [limit](double v) { return v <= limit; });
        return meets ? QStringLiteral("meets") : QStringLiteral("misses");
    }
    static QString format(double v, const char *unit)
    {
        if (std::isnan(v))
            return QStringLiteral("-");
        const QString u = QLatin1String(unit);
        if (u == QLatin1String("x"))
            return QStringLiteral("%1x").arg(v, 0, 'f', 2);
        const int decimals = std::abs(v) >= 100 || u == QLatin1String("") ? 0 : 1;
        return QStringLiteral("%1%2%3").arg(v, 0, 'f', decimals).arg(u.isEmpty() ? QString() : QStringLiteral(" "), u);
    }

    const Results &m_results;
    QStringList m_kinds;
    QList<Line> m_lines;
};

void printTable(const Results &r, const QStringList &kinds, const QMap<QString, double> &backup, const Options &o)
{
    Table t(r, kinds);
    t.heading(QStringLiteral("Start (counted from the process's start)"));
    t.figure(QStringLiteral("longest UI-thread gap until home shows"), "start_gap_ms", "ms", QStringLiteral("<= 50 ms"),
             50, true);
    t.figure(QStringLiteral("the event loop's first tick"), "first_tick_ms", "ms", {}, std::nan(""), true);
    t.figure(QStringLiteral("home shown (bare: first frame)"), "shown_ms", "ms", {}, std::nan(""), true);
    t.figure(QStringLiteral("longest gap in the second after"), "after_start_gap_ms", "ms");
    t.heading(QStringLiteral("Page switches from the sidebar (click to settled)"));
    t.figure(QStringLiteral("Settings: longest gap"), "settings_gap_ms", "ms", QStringLiteral("<= 50 ms"), 50);
    t.figure(QStringLiteral("Settings: click to its first frame"), "settings_frame_ms", "ms");
    t.figure(QStringLiteral("Money: longest gap"), "money_gap_ms", "ms", QStringLiteral("<= 50 ms"), 50);
    t.figure(QStringLiteral("Money: click to its first frame"), "money_frame_ms", "ms");
    t.figure(QStringLiteral("back to Today: longest gap"), "today_gap_ms", "ms", QStringLiteral("<= 50 ms"), 50);
    t.figure(QStringLiteral("back to Today: click to its first frame"), "today_frame_ms", "ms");
    t.figure(QStringLiteral("the other pages, one visit each: worst gap"), "visit_worst_gap_ms", "ms");
    t.heading(QStringLiteral("Scrolling by the wheel, %1 notches down and up (median, worst)").arg(o.notches()));
    t.pair(QStringLiteral("Tasks: paint per frame"), "tasks_scroll_paint_ms", "tasks_scroll_paint_worst_ms", "ms",
           QStringLiteral("<= 8 ms a frame"), 8);
    if (kinds.contains(QStringLiteral("ten")) && kinds.contains(QStringLiteral("small"))) {
        const double ratio = r.median(QStringLiteral("ten"), "tasks_scroll_paint_ms") /
                             r.median(QStringLiteral("small"), "tasks_scroll_paint_ms");
        t.text(QStringLiteral("Tasks: paint per frame, 10,000 tasks over 200"),
               QStringLiteral("%1x").arg(ratio, 0, 'f', 2), QStringLiteral("<= 2x"),
               ratio <= 2 ? QStringLiteral("meets") : QStringLiteral("misses"));
    }
    t.figure(QStringLiteral("Tasks: longest gap"), "tasks_scroll_gap_ms", "ms");
    t.figure(QStringLiteral("Tasks: frames"), "tasks_scroll_frames", "");
    t.figure(QStringLiteral("Tasks: furthest scrolled"), "tasks_scroll_px", "px");
    t.pair(QStringLiteral("Notes grid: paint per frame"), "notes_scroll_paint_ms", "notes_scroll_paint_worst_ms", "ms",
           QStringLiteral("<= 8 ms a frame"), 8);
    t.figure(QStringLiteral("Notes grid: longest gap"), "notes_scroll_gap_ms", "ms");
    t.figure(QStringLiteral("Notes grid: frames"), "notes_scroll_frames", "");
    t.heading(QStringLiteral("A task's tick animation (median, worst)"));
    t.pair(QStringLiteral("interval between frames"), "tick_interval_ms", "tick_interval_worst_ms", "ms",
           QStringLiteral("60 Hz (16.7 ms)"));
    t.figure(QStringLiteral("worst interval"), "tick_interval_worst_ms", "ms", QStringLiteral("none over 20 ms"), 20);
    t.figure(QStringLiteral("intervals over 20 ms"), "tick_over_20", "");
    t.pair(QStringLiteral("paint per frame"), "tick_paint_ms", "tick_paint_worst_ms", "ms");
    t.figure(QStringLiteral("frames"), "tick_frames", "");
    t.figure(QStringLiteral("click to first frame"), "tick_first_frame_ms", "ms");
    t.figure(QStringLiteral("longest gap"), "tick_gap_ms", "ms");
    t.heading(QStringLiteral("Memory (resident; anonymous beside it)"));
    t.figure(QStringLiteral("at rest after the start, RSS"), "rest_rss_mb", "MB", {}, std::nan(""), true);
    t.figure(QStringLiteral("at rest after the start, anonymous"), "rest_anon_mb", "MB", {}, std::nan(""), true);
    t.overBare(QStringLiteral("at rest over the bare window"), "rest_rss_mb", "rest_rss_mb", QStringLiteral("<= 2.5x"),
               2.5);
    t.figure(QStringLiteral("after every page and back to Today, RSS"), "visited_rss_mb", "MB");
    t.figure(QStringLiteral("after every page, anonymous"), "visited_anon_mb", "MB");
    t.overBare(QStringLiteral("after every page over the bare window at rest"), "visited_rss_mb", "rest_rss_mb",
               QStringLiteral("<= 3x"), 3);
    t.heading(
        QStringLiteral("Idle, %1 s without input (private session bus, notification server)").arg(o.idleMs() / 1000));
    t.figure(QStringLiteral("UI-thread wake-ups a minute"), "idle_ui_wakeups_per_min", "",
             QStringLiteral("4 (the reminder check)"), 4, true);
    t.figure(QStringLiteral("wake-ups of every thread a minute"), "idle_wakeups_per_min", "", {}, std::nan(""), true);
    t.figure(QStringLiteral("events handled on the UI thread a minute"), "idle_events_per_min", "", {}, std::nan(""),
             true);
    t.figure(QStringLiteral("processor time while idle"), "idle_cpu_ms", "ms", {}, std::nan(""), true);
    t.heading(QStringLiteral("Backup and restore of ten years, 2,000 files (bench_backup, median of its pairs)"));
    if (backup.isEmpty()) {
        t.text(QStringLiteral("restore over cp -r and sync"), QStringLiteral("not run"), QStringLiteral("<= 2x"),
               QStringLiteral("(build/bench/bench_backup prints it)"));
        t.text(QStringLiteral("backup over cp -r"), QStringLiteral("not run"), QStringLiteral("<= 1.5x"),
               QStringLiteral("(build/bench/bench_backup prints it)"));
    } else {
        const double restore = backup.value(QStringLiteral("Restore FlushedCopy"), std::nan(""));
        const double copy = backup.value(QStringLiteral("Backup CopyVaultAndJson"), std::nan(""));
        t.text(QStringLiteral("restore over cp -r and sync"), QStringLiteral("%1x").arg(restore, 0, 'f', 2),
               QStringLiteral("<= 2x"), restore <= 2 ? QStringLiteral("meets") : QStringLiteral("misses"));
        t.text(QStringLiteral("backup over cp -r"), QStringLiteral("%1x").arg(copy, 0, 'f', 2),
               QStringLiteral("<= 1.5x"), copy <= 1.5 ? QStringLiteral("meets") : QStringLiteral("misses"));
    }
    t.print();
}

// bench_backup's ratios, by "<ours> <baseline>" as its table names them.
QMap<QString, double> runBackup(const QString &folder)
{
    QDir().mkpath(folder);
    std::printf("bench_backup (a few minutes)\n");
    std::fflush(stdout);
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(sibling("bench_backup"), {});
    child.waitForFinished(-1);
    QMap<QString, double> ratios;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 3 && (words[0] == "Backup" || words[0] == "Restore") && words[2].endsWith('x'))
            ratios[QString::fromUtf8(words[0] + ' ' + words[1])] = words[2].chopped(1).toDouble();
    }
    if (ratios.isEmpty())
        std::fprintf(stderr, "bench_backup reported no ratios\n");
    QDir(folder).removeRecursively();
    return ratios;
}

// The window manager that a user's display has, for a virtual display that
// has none (without one, Qt's start on X took 20 to 60 ms longer here):
// Debian's openbox, which runs its start-up command once it manages the
// screen. Nothing when the display has one already or openbox is missing.
class WindowManager {
public:
    explicit WindowManager(const QString &folder)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
            return;
        const QString ready = folder + QStringLiteral("/window-manager-up");
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                    QStringLiteral("touch ") + ready});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(ready) && m_process.state() != QProcess::NotRunning && clock.elapsed() < 10000)
            m_process.waitForFinished(50);
        m_running = QFile::exists(ready) && m_process.state() == QProcess::Running;
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    QString name() const
    {
        if (m_running)
            return QStringLiteral("openbox");
        return qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("none") : QStringLiteral("the display's own");
    }

private:
    QProcess m_process;
    bool m_running = false;
};

QProcessEnvironment runEnvironment(const QString &home, const QString &bus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    return env;
}

QStringList childArguments(const Options &o, bool app)
{
    QStringList args{QStringLiteral("--rest-ms"), QString::number(o.restMs()), QStringLiteral("--idle-ms"),
                     QString::number(o.idleMs())};
    if (!app)
        return args;
    args << QStringLiteral("--notches") << QString::number(o.notches());
    if (o.quick)
        args << QStringLiteral("--settle-ms") << QStringLiteral("250") << QStringLiteral("--quiet-ms")
             << QStringLiteral("50");
    if (o.gaps)
        args << QStringLiteral("--gaps");
    return args;
}

int runAll(const Options &o)
{
    int noArguments = 0;
    QCoreApplication application(noArguments, nullptr);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "no display: run it as xvfb-run -a %s (or with QT_QPA_PLATFORM=offscreen)\n",
                     qPrintable(QCoreApplication::applicationFilePath()));
        return 1;
    }
    PrivateBus bus;
    FakeNotificationServer notifications;
    if (bus.address().isEmpty() || !notifications.registerOn(bus.connect(QStringLiteral("bench-notifications")))) {
        std::fprintf(stderr, "no private session bus (dbus-daemon)\n");
        return 1;
    }
    const QString root = BenchSupport::freshFolder("screen");
    const WindowManager windowManager(root);
    std::printf("platform %s, window manager %s\n",
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "xcb"
                                                               : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")),
                qPrintable(windowManager.name()));
    const QStringList sizes = o.only.isEmpty() ? QStringList{QStringLiteral("ten"), QStringLiteral("small")}
                                               : QStringList{o.only};
    for (const QString &size : sizes) {
        QElapsedTimer clock;
        clock.start();
        const QString home = root + QStringLiteral("/made-") + size;
        runProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--make"), size},
                   runEnvironment(home, bus.address()));
        std::printf("%s made in %.1f s\n", qPrintable(labelOf(size)), double(clock.elapsed()) / 1e3);
    }
    const QStringList kinds = sizes + QStringList{QStringLiteral("bare")};
    Results results;
    for (int round = 1; round <= o.rounds; ++round) {
        for (const QString &kind : kinds) {
            std::printf("round %d of %d: %s\n", round, o.rounds, qPrintable(labelOf(kind)));
            std::fflush(stdout);
            const bool app = kind != QLatin1String("bare");
            const QString home = root + QStringLiteral("/run");
            if (app)
                copyTree(root + QStringLiteral("/made-") + kind, home);
            QStringList args = childArguments(o, app);
            if (app && !o.shots.isEmpty()) {
                const QString shots = QStringLiteral("%1/%2-%3").arg(o.shots, kind).arg(round);
                QDir().mkpath(shots);
                args << QStringLiteral("--shots") << shots;
            }
            Outcome outcome = runProgram(sibling(app ? "bench_screen_app" : "bench_bare_window"), args,
                                         runEnvironment(home, bus.address()));
            addRates(outcome.figures);
            results.add(kind, outcome);
        }
    }
    for (const QString &kind : kinds) {
        std::printf("\nnotes of the first %s run:\n", qPrintable(labelOf(kind)));
        for (const QString &line : results.notes(kind))
            std::printf("  %s\n", qPrintable(line));
    }
    std::printf("\nnotifications shown on the private bus: %lld\n", qint64(notifications.calls.size()));
    const QMap<QString, double> backup = o.backup ? runBackup(root + QStringLiteral("/backup"))
                                                  : QMap<QString, double>{};
    std::printf("\nmedians of %d round(s)%s\n", o.rounds, o.quick ? " (--quick: short waits)" : "");
    printTable(results, kinds, backup, o);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == QLatin1String("--make"))
        return runMake(args.value(1));
    return runAll(optionsFrom(args));
}
