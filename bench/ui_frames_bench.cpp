// The UI thread's costs that decide whether every frame is on time, over ten
// years of heavy use, each beside its baseline in the same run:
//
// - opening the settings, money and Today pages (made by the home shell's
//   page factory in a shown window, until they have refreshed, played their
//   entrances and painted): the longest gap of a 1 ms timer, against opening
//   a bare page. The goal: 50 ms at most.
// - a frame of the notes grid (2,000 notes) scrolling by 40 px, against a
//   whole repaint of a bare page in the same window. The goal: 8 ms.
// - a frame of a tick's burst over the tasks page (10,000 tasks), against a
//   whole repaint of the same window, which is what each burst frame cost
//   while bursts repainted the window beneath them; and a burst's start
//   through the effect layer (the layer and the burst shown, their first
//   frame painted) against the same.
//
//   bench_ui_frames [google benchmark options]
//
// Run it on a real display with xvfb-run -a, or offscreen.
#include "bench_services.h"
#include "bench_support.h"
#include "core/local_time.h"
#include "screens/home/page_factory.h"
#include "screens/notes/note_grid.h"
#include "screens/notes/notes_screen.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/tasks_screen.h"
#include "ten_years.h"
#include "ui_load.h"
#include "widgets/app_fonts.h"
#include "widgets/burst_painter.h"
#include "widgets/celebration_burst.h"
#include "widgets/check_circle.h"
#include "widgets/effect_layer.h"
#include "widgets/look.h"
#include "widgets/page.h"
#include "widgets/party_colors.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

using namespace zelmo;

namespace {

using namespace std::chrono_literals;

const QSize kWindow(1280, 720);

// Ten years of heavy use, made and loaded once outside the timings.
BenchServices &services()
{
    static const QString folder = [] {
        const QString made = BenchSupport::freshFolder("ui-frames");
        TenYears::make(made, QDateTime::currentDateTime(), TenYears::heavy());
        return made;
    }();
    static BenchServices kept(folder);
    return kept;
}

// A shown window with a look of its own, as the app's main window.
struct Window {
    explicit Window(UiClock *clock = nullptr) : look(Look::Parts{nullptr, nullptr, clock})
    {
        look.attach(&widget);
        widget.resize(kWindow);
        widget.show();
        QApplication::processEvents();
    }

    Look look;
    QWidget widget;
};

// Opens a page in the window and waits while it refreshes, plays its
// entrance and paints; the page goes afterwards, outside the measure.
QCoro::Task<> open(Window *window, std::function<QWidget *()> make)
{
    QWidget *page = make();
    page->setParent(&window->widget);
    page->setGeometry(window->widget.rect());
    page->show();
    co_await QCoro::sleepFor(600ms);
    delete page;
}

std::function<QCoro::Task<>()> opening(Window &window, HomePage which)
{
    return
        [&window, which] { return open(&window, [which] { return PageFactory(services().context()).make(which); }); };
}

std::function<QCoro::Task<>()> openingBarePage(Window &window)
{
    return [&window] {
        return open(&window, [] {
            auto *page = new Page;
            page->setTitle(QStringLiteral("Bare"));
            return page;
        });
    };
}

QScrollArea *scrollAreaOf(QWidget *inside)
{
    for (QWidget *w = inside; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// Marks every widget of the window for repainting: a widget's update alone
// leaves out its children and whatever covers it.
void updateAll(QWidget *window)
{
    window->update();
    for (QWidget *widget : window->findChildren<QWidget *>())
        widget->update();
}

// Times the paints of a window: Qt paints a frame when the window's update
// request comes (on a timer of the platform's), so the side times what it
// does to the window, then waits untimed for the paint, which times itself.
class Frames : public QObject {
public:
    explicit Frames(QWidget *window) : m_window(window) { window->installEventFilter(this); }

    void paintNext(BenchSupport::Stopwatch &watch)
    {
        m_watch = &watch;
        m_painted = false;
        QElapsedTimer waited;
        waited.start();
        while (!m_painted && waited.elapsed() < 200)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        m_watch = nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || !m_watch || m_inside)
            return false;
        m_inside = true;
        m_watch->start();
        static_cast<QObject *>(m_window)->event(event);
        m_watch->stop();
        m_inside = false;
        m_painted = true;
        return true;
    }

private:
    QWidget *m_window;
    BenchSupport::Stopwatch *m_watch = nullptr;
    bool m_painted = false;
    bool m_inside = false;
};

// The notes page scrolled by 40 px a frame, down and back up.
BenchSupport::Side notesScrollFrame(Window &window)
{
    auto *page = new NotesScreen(*services().app.data, {}, &window.widget);
    page->setGeometry(window.widget.rect());
    page->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QScrollBar *bar = scrollAreaOf(page->grid())->verticalScrollBar();
    auto step = std::make_shared<int>(40);
    auto frames = std::make_shared<Frames>(&window.widget);
    return [bar, step, frames](BenchSupport::Stopwatch &watch) {
        if (bar->value() + *step > bar->maximum() || bar->value() + *step < 0)
            *step = -*step;
        watch.start();
        bar->setValue(bar->value() + *step);
        watch.stop();
        frames->paintNext(watch);
    };
}

// A whole repaint of a window holding a bare page.
BenchSupport::Side barePageRepaint(Window &window)
{
    auto *page = new Page(&window.widget);
    page->setTitle(QStringLiteral("Bare"));
    page->setGeometry(window.widget.rect());
    page->show();
    QApplication::processEvents();
    auto frames = std::make_shared<Frames>(&window.widget);
    return [&window, frames](BenchSupport::Stopwatch &watch) {
        updateAll(&window.widget);
        frames->paintNext(watch);
    };
}

// The tasks page with a burst from a row's circle, a frame of 16 ms at a
// time; a new burst starts where the last one ended.
struct BurstOverTasks {
    ManualUiClock clock;
    Window window{&clock};
    Frames frames{&window.widget};
    TasksScreen *page = nullptr;
    QWidget *circle = nullptr;
    QPointer<CelebrationBurst> burst;
    EffectLayer *layer = nullptr;

    BurstOverTasks()
    {
        page = new TasksScreen(*services().app.data, *services().app.settings, *services().app.sound, &window.widget);
        page->setGeometry(window.widget.rect());
        page->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        clock.advance(2000);
        QApplication::processEvents();
        for (TaskTile *tile : page->findChildren<TaskTile *>()) {
            if (tile->isVisible() && tile->mapTo(&window.widget, QPoint()).y() > 200) {
                circle = tile->checkCircle();
                break;
            }
        }
        layer = new EffectLayer(&window.widget);
        layer->setGeometry(window.widget.rect());
    }

    QPointF origin() const { return window.widget.mapFromGlobal(circle->mapToGlobal(QRectF(circle->rect()).center())); }

    // A burst's start as a tick makes it, through the navigator's effect
    // layer: the layer and the burst show and their first frame paints. The
    // end of the one before is painted untimed first.
    void start(BenchSupport::Stopwatch &watch)
    {
        BenchSupport::Stopwatch untimed;
        qDeleteAll(layer->effects());
        frames.paintNext(untimed);
        QRandomGenerator random(1);
        const QList<BurstPainter::Particle> particles = BurstPainter::particles(34, partyColors(circle), random);
        watch.start();
        const QRegion reach = BurstPainter::reach(origin(), particles, layer->rect());
        layer->add(new CelebrationBurst(origin(), particles, layer), reach);
        watch.stop();
        frames.paintNext(watch);
    }

    void frame(BenchSupport::Stopwatch &watch)
    {
        if (!burst || !burst->isVisible()) {
            delete burst;
            QRandomGenerator random(1);
            burst = new CelebrationBurst(origin(), BurstPainter::particles(34, partyColors(circle), random),
                                         &window.widget);
            burst->setGeometry(window.widget.rect());
            burst->show();
            QApplication::processEvents();
        }
        watch.start();
        clock.advance(16);
        watch.stop();
        frames.paintNext(watch);
    }

    void wholeRepaint(BenchSupport::Stopwatch &watch)
    {
        updateAll(&window.widget);
        frames.paintNext(watch);
    }
};

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the app starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    services();
    benchmark::Initialize(&argc, argv);

    Window notes;
    Window bare;
    BurstOverTasks burst;
    BenchSupport::PairedRuns runs;
    runs.add("NotesScrollFrame", "BarePageRepaint", notesScrollFrame(notes), barePageRepaint(bare), 120);
    runs.add(
        "BurstFrameOverTasks", "WholeRepaintOverTasks", [&burst](BenchSupport::Stopwatch &w) { burst.frame(w); },
        [&burst](BenchSupport::Stopwatch &w) { burst.wholeRepaint(w); }, 120);
    runs.add(
        "BurstStartOverTasks", "WholeRepaintOverTasks", [&burst](BenchSupport::Stopwatch &w) { burst.start(w); },
        [&burst](BenchSupport::Stopwatch &w) { burst.wholeRepaint(w); }, 60);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("A frame: at most 8 ms for the notes grid (baseline_ms: a whole repaint of a bare page).\n");
    runs.print();

    Window pages;
    const int pairs = 7;
    BenchSupport::printUiLoads("opening the settings page", "OpenSettings", opening(pages, HomePage::settings),
                               "OpenBarePage", openingBarePage(pages), pairs);
    BenchSupport::printUiLoads("opening the money page", "OpenMoney", opening(pages, HomePage::money), "OpenBarePage",
                               openingBarePage(pages), pairs);
    BenchSupport::printUiLoads("opening the Today page", "OpenToday", opening(pages, HomePage::today), "OpenBarePage",
                               openingBarePage(pages), pairs);
    std::printf("Opening a page: the longest gap at most 50 ms.\n");
    return 0;
}
