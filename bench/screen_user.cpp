#include "screen_user.h"

#include "main.h"
#include "screens/home/home_pages.h"
#include "screens/home/home_shell.h"
#include "screens/home/home_sidebar.h"
#include "screens/notes/note_grid.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "startup.h"
#include "widgets/app_opening.h"
#include "widgets/check_circle.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <stdexcept>

QT_BEGIN_NAMESPACE
// QtGui's entry for mouse input as the platform delivers it, which QTest's
// mouse functions use too.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace zelmo {

using namespace ScreenMeter;

namespace {

// A page switch is over once its fade has played and nothing has painted
// for a moment.
constexpr int kSwitchSettleMs = HomeShell::switchMs + 100;

HomeShell *shellOf(AppMain &app)
{
    Startup *startup = app.startup();
    AppOpening *opening = startup ? startup->opening() : nullptr;
    return opening && opening->app() ? opening->app()->findChild<HomeShell *>() : nullptr;
}

bool homeShown(AppMain &app)
{
    Startup *startup = app.startup();
    AppOpening *opening = startup ? startup->opening() : nullptr;
    HomeShell *shell = shellOf(app);
    return opening && opening->isOver() && shell && shell->isVisible();
}

int timestamp()
{
    return int((nowNs() - spawnedNs()) / 1000000);
}

QWindow *windowOf(UserRun &run)
{
    QWindow *window = run.window.windowHandle();
    if (!window)
        throw std::runtime_error("the main window has no platform window");
    return window;
}

void mouse(UserRun &run, QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type)
{
    QWindow *window = windowOf(run);
    qt_handleMouseEvent(window, at, window->mapToGlobal(QPointF(at)), state, button, type, Qt::NoModifier, timestamp());
}

void moveTo(UserRun &run, QPoint at)
{
    mouse(run, at, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
}

void click(UserRun &run, QPoint at)
{
    mouse(run, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    mouse(run, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// One notch of a mouse wheel (120 eighths of a degree; down is negative), as
// the platform delivers it to the window: spontaneous, so that a widget that
// ignores it passes it on to its parents.
void wheel(UserRun &run, QPoint at, int delta)
{
    QWindow *window = windowOf(run);
    QWheelEvent event(QPointF(at), window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(ulong(timestamp()));
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window, &event);
}

QPoint centreOf(UserRun &run, QWidget *widget)
{
    return widget->mapTo(&run.window, widget->rect().center());
}

// The middle of the part of a widget that the scroll area's view shows.
QPoint visibleCentre(UserRun &run, QWidget *widget, QScrollArea *area)
{
    QWidget *view = area->viewport();
    const QRect shown = QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()).intersected(view->rect());
    if (shown.isEmpty())
        throw std::runtime_error("the list is not in view");
    return view->mapTo(&run.window, shown.center());
}

void picture(UserRun &run, const QString &step)
{
    if (!run.options.shots.isEmpty())
        run.window.grab().save(QDir(run.options.shots).filePath(step + QStringLiteral(".png")));
}

QString labelOf(HomePage page)
{
    return HomePages::info(page).label;
}

// Opening a page from the sidebar: the longest gap from the click until the
// switch is over, and the time from the click to the end of the first frame
// that paints the new page.
QCoro::Task<> openPage(UserRun &run, QString key, HomePage page)
{
    QPointer<HomeShell> shell = shellOf(run.app);
    if (!shell || !shell->sidebar()->isVisible())
        throw std::runtime_error("the home shell has no sidebar");
    if (shell->current() == page)
        co_return;
    run.visited.append(int(page));
    const QPoint at = centreOf(run, shell->sidebar()->row(page));
    moveTo(run, at);
    co_await settle(run.meter, nowNs(), 0, run.options.quietMs, run.options.settleMs);
    if (!shell)
        throw std::runtime_error("the home shell went away");
    const qint64 input = nowNs();
    run.meter.beginSpan(input);
    click(run, at);
    MeteredApplication *metered = MeteredApplication::instance();
    metered->watch(shell->currentPage());
    const auto shown = [metered] { return metered->watchedShownNs() > 0; };
    co_await tickUntil(run.meter, shown, 10000);
    const qint64 end = co_await settle(run.meter, input, kSwitchSettleMs, run.options.quietMs, run.options.settleMs);
    const double firstMs = metered->watchedShownNs() > 0 ? double(metered->watchedShownNs() - input) / 1e6 : -1;
    const size_t frames = framesBetween(input, end).size();
    say(key + QStringLiteral("_gap_ms"), run.meter.longestMs());
    say(key + QStringLiteral("_frame_ms"), firstMs);
    note(QStringLiteral("%1: longest gap %2 ms, first frame %3 ms after the click, %4 frames")
             .arg(labelOf(page))
             .arg(run.meter.longestMs(), 0, 'f', 1)
             .arg(firstMs, 0, 'f', 1)
             .arg(frames));
    picture(run, key);
}

Page *currentPage(UserRun &run)
{
    HomeShell *shell = shellOf(run.app);
    auto *page = shell ? qobject_cast<Page *>(shell->currentPage()) : nullptr;
    if (!page)
        throw std::runtime_error("the current page is no page");
    return page;
}

// Wheel notches over the list at about 50 a second, down and as many back
// up: paint per frame, the longest gap and how far the list moved.
QCoro::Task<> scrollOver(UserRun &run, QString key, QPointer<QWidget> list)
{
    if (!list)
        throw std::runtime_error("no list to scroll");
    QPointer<QScrollArea> area = currentPage(run)->scrollArea();
    const QPoint at = visibleCentre(run, list, area);
    moveTo(run, at);
    co_await settle(run.meter, nowNs(), 0, run.options.quietMs, run.options.settleMs);
    const int top = area ? area->verticalScrollBar()->value() : 0;
    int furthest = top;
    const qint64 input = nowNs();
    run.meter.beginSpan(input);
    for (int i = 0; i < 2 * run.options.notches; ++i) {
        wheel(run, at, i < run.options.notches ? -120 : 120);
        co_await nextTick(run.meter);
        co_await nextTick(run.meter);
        if (!area)
            throw std::runtime_error("the page went away while scrolling");
        furthest = std::max(furthest, area->verticalScrollBar()->value());
    }
    const qint64 end = co_await settle(run.meter, input, 0, run.options.quietMs, run.options.settleMs);
    sayFrames(key, framesBetween(input, end));
    say(key + QStringLiteral("_gap_ms"), run.meter.longestMs());
    say(key + QStringLiteral("_px"), furthest - top);
    picture(run, key);
}

// The first open task whose circle the view shows whole.
TaskTile *firstOpenTile(QWidget *list, QScrollArea *area)
{
    TaskTile *best = nullptr;
    int bestY = 0;
    for (TaskTile *tile : list->findChildren<TaskTile *>()) {
        if (!tile->isVisible() || !tile->task() || tile->task()->done)
            continue;
        QWidget *circle = tile->checkCircle();
        const QRect inView(circle->mapTo(area->viewport(), QPoint(0, 0)), circle->size());
        if (!area->viewport()->rect().contains(inView))
            continue;
        if (!best || inView.y() < bestY) {
            best = tile;
            bestY = inView.y();
        }
    }
    return best;
}

// Ticking a task off by its circle: the intervals between the frames of its
// animation, paint per frame, the first frame after the click and the
// longest gap.
QCoro::Task<> tickTask(UserRun &run, QPointer<QWidget> list)
{
    QPointer<QScrollArea> area = currentPage(run)->scrollArea();
    TaskTile *tile = list && area ? firstOpenTile(list, area) : nullptr;
    if (!tile)
        throw std::runtime_error("no open task in view to tick");
    const QPoint at = centreOf(run, tile->checkCircle());
    moveTo(run, at);
    co_await settle(run.meter, nowNs(), 0, run.options.quietMs, run.options.settleMs);
    const qint64 input = nowNs();
    run.meter.beginSpan(input);
    click(run, at);
    const qint64 end = co_await settle(run.meter, input, 300, run.options.quietMs + 100, run.options.settleMs + 2000);
    const std::vector<Frame> frames = framesBetween(input, end);
    sayFrames(QStringLiteral("tick"), frames);
    say(QStringLiteral("tick_first_frame_ms"), frames.empty() ? -1 : double(frames.front().endNs - input) / 1e6);
    say(QStringLiteral("tick_gap_ms"), run.meter.longestMs());
    say(QStringLiteral("tick_span_ms"), double(end - input) / 1e6);
    picture(run, QStringLiteral("tick"));
}

// Every page not opened yet, in the sidebar's order, then back to Today.
QCoro::Task<> visitEveryPage(UserRun &run)
{
    QList<HomePage> pages;
    for (HomePage page : HomePages::all())
        if (!run.visited.contains(int(page)))
            pages.append(page);
    pages.append(HomePage::today);
    double worst = 0;
    for (HomePage page : pages) {
        co_await openPage(run, QStringLiteral("visit"), page);
        worst = std::max(worst, run.meter.longestMs());
    }
    say(QStringLiteral("visit_worst_gap_ms"), worst);
}

QCoro::Task<bool> startUp(UserRun &run)
{
    // Without a window manager nothing else gives the window the focus.
    QMainWindow &window = run.window;
    const auto visible = [&window] { return window.isVisible(); };
    if (co_await tickUntil(run.meter, visible, 60000))
        window.activateWindow();
    AppMain &app = run.app;
    const auto shown = [&app] { return homeShown(app); };
    if (!co_await tickUntil(run.meter, shown, 60000))
        co_return false;
    // The first frame once it is on screen.
    const qint64 at = nowNs();
    const auto painted = [at] {
        const std::vector<Frame> &frames = MeteredApplication::instance()->frames();
        return !frames.empty() && frames.back().endNs > at;
    };
    co_await tickUntil(run.meter, painted, 5000);
    const std::vector<Frame> &frames = MeteredApplication::instance()->frames();
    say(QStringLiteral("start_gap_ms"), run.meter.longestMs());
    say(QStringLiteral("start_gap_at_ms"), run.meter.longestAtMs());
    say(QStringLiteral("first_tick_ms"), run.meter.firstTickMs());
    say(QStringLiteral("shown_ms"), frames.empty() ? -1 : double(frames.back().endNs - spawnedNs()) / 1e6);
    note(QStringLiteral("longest start-up gap during %1").arg(run.meter.longestDuring()));
    note(QGuiApplication::applicationState() == Qt::ApplicationActive ? QStringLiteral("the window is active")
                                                                      : QStringLiteral("the window is not active"));
    // The second after it, when start-up's last steps run.
    run.meter.beginSpan(nowNs());
    co_await settle(run.meter, nowNs(), 1000, 0, 1000);
    say(QStringLiteral("after_start_gap_ms"), run.meter.longestMs());
    picture(run, QStringLiteral("home"));
    co_return true;
}

} // namespace

QCoro::Task<int> useTheApp(UserRun &run)
{
    run.meter.setListGaps(run.options.listGaps);
    if (!co_await startUp(run)) {
        std::fprintf(stderr, "the home shell did not show within a minute\n");
        co_return 3;
    }
    run.meter.setListGaps(false);
    co_await rest(run.meter, QStringLiteral("rest"), run.options.restMs);
    co_await idle(run.meter, run.options.idleMs);

    co_await openPage(run, QStringLiteral("settings"), HomePage::settings);
    co_await openPage(run, QStringLiteral("money"), HomePage::money);
    co_await openPage(run, QStringLiteral("today"), HomePage::today);

    co_await openPage(run, QStringLiteral("tasks"), HomePage::tasks);
    QPointer<QWidget> tasks = currentPage(run)->findChild<TaskList *>();
    co_await scrollOver(run, QStringLiteral("tasks_scroll"), tasks);
    co_await tickTask(run, tasks);

    co_await openPage(run, QStringLiteral("notes"), HomePage::notes);
    QPointer<QWidget> notes = currentPage(run)->findChild<NoteGrid *>();
    co_await scrollOver(run, QStringLiteral("notes_scroll"), notes);

    co_await visitEveryPage(run);
    co_await rest(run.meter, QStringLiteral("visited"), run.options.restMs);
    co_return 0;
}

} // namespace zelmo
