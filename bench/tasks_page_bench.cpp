// The tasks page over 100 and over 10,000 tasks, in the same run: showing
// it, switching the filter chip, ticking one task until its row shows it,
// and a frame of a wheel scroll at 10,000 tasks beside one at 200: the wheel
// event, the rows bound and laid out for what comes into view, and the
// viewport's paint. The goals: showing and switching at 10,000 cost at most
// twice what they cost at 100, a tick shows within 16 ms, a scrolled frame
// takes under 8 ms and at most twice the frame at 200.
#include "bench_services.h"
#include "bench_support.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/home/home_shell.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/tasks_screen.h"
#include "scroll_frame.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace zelmo;

namespace {

const QDateTime benchNow = QDateTime(QDate(2026, 3, 14), QTime(10, 15));

// The services with n tasks, made once per size outside the timings.
struct Services : BenchServices {
    Services(int n, const std::string &name)
        : BenchServices(BenchSupport::freshFolder((name + std::to_string(n)).c_str()))
    {
        QList<Task> tasks;
        for (int i = 0; i < n; ++i) {
            Task task(QStringLiteral("t%1").arg(i), QStringLiteral("Task number %1").arg(i));
            task.created = benchNow.addSecs(-i);
            if (i % 3 != 0)
                task.due = benchNow.addSecs(3600 * (i % 200 - 50));
            task.done = i % 7 == 0;
            tasks << task;
        }
        BenchSupport::await(app.data->saveTasks(tasks));
    }
};

// The same tasks for the pages a scroll is timed on: a tick written to the
// other store must not refresh them (a page refreshes even while hidden).
struct ScrollServices : Services {
    explicit ScrollServices(int n) : Services(n, "scroll") {}
};

Services &services(int n)
{
    return BenchSupport::keptFor<Services>(n, [](int size) { return std::make_unique<Services>(size, "tasks"); });
}

Services &scrollServices(int n)
{
    return BenchSupport::keptFor<ScrollServices>(n, [](int size) { return std::make_unique<ScrollServices>(size); });
}

// A window showing the page, settled.
struct Shown {
    explicit Shown(int n) : Shown(services(n)) {}
    explicit Shown(Services &from) : window(std::make_unique<QWidget>())
    {
        look.attach(window.get());
        window->resize(1000, 800);
        page = new TasksScreen(*from.app.data, *from.app.settings, *from.app.sound, window.get());
        page->setClock([] { return benchNow; });
        page->resize(window->size());
        window->show();
        QApplication::processEvents();
    }
    Look look;
    std::unique_ptr<QWidget> window;
    TasksScreen *page = nullptr;
};

BenchSupport::Side show(int n)
{
    services(n); // the data is made before any timing
    return [n](BenchSupport::Stopwatch &watch) {
        watch.start();
        auto shown = std::make_unique<Shown>(n);
        shown->window->repaint();
        watch.stop();
    };
}

BenchSupport::Side switchFilter(int n)
{
    auto shown = std::make_shared<Shown>(n);
    // Only the window being timed is shown: the other size's page must not
    // paint or refresh inside this side's events.
    shown->window->hide();
    return [shown](BenchSupport::Stopwatch &watch) {
        const TaskFilter next = shown->page->filter() == TaskFilter::Open ? TaskFilter::Today : TaskFilter::Open;
        shown->window->show();
        QApplication::processEvents();
        watch.start();
        shown->page->setFilter(next);
        QApplication::processEvents();
        shown->window->repaint();
        watch.stop();
        shown->window->hide();
    };
}

// Saves the first row's task ticked (or reopened) and waits for the row.
BenchSupport::Side tick(int n)
{
    auto shown = std::make_shared<Shown>(n);
    shown->page->setFilter(TaskFilter::All);
    shown->window->hide();
    return [shown, n](BenchSupport::Stopwatch &watch) {
        shown->window->show();
        QApplication::processEvents();
        TaskTile *tile = shown->page->taskList()->tiles().first();
        Task task = *tile->task();
        task.done = !task.done;
        watch.start();
        BenchSupport::await(services(n).app.data->saveTask(task));
        QApplication::processEvents();
        shown->window->repaint();
        watch.stop();
        shown->window->hide();
    };
}

BenchSupport::Side scrollFrame(int n)
{
    auto shown = std::make_shared<Shown>(scrollServices(n));
    shown->window->hide();
    return BenchSupport::scrollFrame(shown, shown->window.get(), shown->page->scrollArea());
}

void scrollPaint(benchmark::State &state)
{
    Shown shown(int(state.range(0)));
    QScrollArea *area = shown.page->scrollArea();
    QWidget *viewport = area->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(bar->value() + 120 > bar->maximum() ? 0 : bar->value() + 120);
        QApplication::processEvents();
        const auto begin = std::chrono::steady_clock::now();
        QPainter painter(&frame);
        viewport->render(&painter);
        painter.end();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone(); // as the app starts
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    BenchSupport::PairedRuns pairs;
    pairs.add("ShowPage10000", "ShowPage100", show(10000), show(100), 3);
    pairs.add("SwitchFilter10000", "SwitchFilter100", switchFilter(10000), switchFilter(100), 4);
    pairs.add("TickTask10000", "TickTask100", tick(10000), tick(100), 4);
    pairs.add("ScrollFrame10000", "ScrollFrame200", scrollFrame(10000), scrollFrame(200), 100);
    benchmark::RegisterBenchmark("ScrollPaint10000", scrollPaint)
        ->Arg(10000)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    std::printf("Show and switch: 10,000 over 100 at or below 2.00x; a tick within 16 ms (baseline_ms beside it); "
                "a wheel-scrolled frame under 8 ms at 10,000 and at or below 2.00x the frame at 200.\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pairs.print();
    return 0;
}
