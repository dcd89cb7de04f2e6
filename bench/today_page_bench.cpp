// The Today page built over ten years of heavy use (10,000 tasks, five years
// of daily logs for 10 habits, 50,000 money entries, 5,000 journal entries)
// against the same page over an empty store, in one run. The goal: at most
// 16 ms for the large store.

#include "bench_services.h"
#include "bench_support.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/home/home_shell.h"
#include "screens/tasks/dashboard_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "ten_years.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"

#include <QApplication>

#include <map>
#include <memory>

using namespace zelmo;

namespace {

const QDateTime benchNow = QDateTime::currentDateTime();

// Ten years of heavy use, or nothing, made once outside the timings.
struct Stores : BenchServices {
    explicit Stores(bool heavy) : BenchServices(folderFor(heavy)) {}
    static QString folderFor(bool heavy)
    {
        const QString folder = BenchSupport::freshFolder(heavy ? "today-heavy" : "today-empty");
        if (heavy)
            TenYears::make(folder, benchNow, TenYears::heavy());
        return folder;
    }
};

Stores &stores(bool heavy)
{
    static std::map<bool, std::unique_ptr<Stores>> made;
    auto &slot = made[heavy];
    if (!slot)
        slot = std::make_unique<Stores>(heavy);
    return *slot;
}

// One build of the page, shown and painted, on a window made beforehand.
BenchSupport::Side build(bool heavy)
{
    auto window = std::make_shared<QWidget>();
    auto look = std::make_shared<Look>();
    look->attach(window.get());
    window->resize(1100, 900);
    Stores &s = stores(heavy);
    AppServices &app = s.app;
    auto *page = new DashboardScreen(*app.data, *app.habits, *app.money, *app.journal, *app.settings, *app.sound,
                                     s.ways, window.get());
    page->setClock([] { return benchNow; });
    page->resize(window->size());
    window->show();
    QApplication::processEvents();
    window->hide();
    return [window, look, page](BenchSupport::Stopwatch &watch) {
        window->show();
        QApplication::processEvents();
        watch.start();
        page->setClock([] { return benchNow; });
        window->repaint();
        watch.stop();
        window->hide();
        // The old widgets go outside the timing.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the app starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    BenchSupport::PairedRuns pairs;
    pairs.add("TodayPageHeavy", "TodayPageEmpty", build(true), build(false), 5);
    std::printf("The Today page over ten years of data: at most 16 ms (baseline_ms: the empty store).\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pairs.print();
    return 0;
}
