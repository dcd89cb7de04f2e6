// The money page for "this year" over 50,000 entries (ten years of them)
// against over 500, in the same run: showing the page (every figure worked
// out, the first frame painted) and one rebuild, as any change of the store
// or of the period makes, with its frame. Goal: at most 16 ms at 50,000;
// the ratios show how far the cost grows with the entries.
#include "app_services.h"
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/home/home_shell.h"
#include "screens/money/money_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "ten_years.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"

#include <QApplication>

#include <memory>

using namespace zelmo;

namespace {

const QDateTime benchNow(QDate(2026, 3, 14), QTime(10, 15));

// Ten years' worth of n entries and the stores of a page context, made once
// per size outside the timings.
struct Services {
    explicit Services(int n)
    {
        const QString folder = BenchSupport::freshFolder(("money" + std::to_string(n)).c_str());
        TenYears::make(folder, benchNow, TenYears::Sizes{0, 0, 0, 0, 0, n, 0});
        app.settings = std::make_unique<SettingsService>(clock);
        app.secrets = std::make_unique<SecretChecks>(*app.settings);
        BenchSupport::await(app.settings->init(folder));
        app.data = std::make_unique<DataStore>(clock);
        BenchSupport::await(app.data->init(folder));
        app.habits = std::make_unique<HabitStore>(*app.data, *app.settings);
        app.money = std::make_unique<MoneyStore>(*app.data, *app.settings);
        BenchSupport::await(app.money->load());
        app.journal = std::make_unique<JournalStore>(*app.data);
        app.journalLock = std::make_unique<JournalLock>(*app.settings, *app.secrets);
        app.lock = std::make_unique<LockController>(*app.settings, *app.secrets);
        app.sound = std::make_unique<SoundService>(*app.settings);
    }
    NavigatorWays ways;

    ManualClock clock{benchNow};
    AppServices app;
};

Services &services(int n)
{
    return BenchSupport::keptFor<Services>(n, [](int size) { return std::make_unique<Services>(size); });
}

// A window of 1280 by 900 showing the page for this year, settled.
struct Shown {
    explicit Shown(int n) : window(std::make_unique<QWidget>())
    {
        look.attach(window.get());
        window->resize(1280, 900);
        page = new MoneyScreen(*services(n).app.money, *services(n).app.settings, *services(n).app.data,
                               *services(n).app.sound, services(n).ways, window.get());
        page->setPeriod(Period::year);
        page->resize(window->size());
        window->show();
        QApplication::processEvents();
    }
    Look look;
    std::unique_ptr<QWidget> window;
    MoneyScreen *page = nullptr;
};

BenchSupport::Side show(int n)
{
    services(n);
    return [n](BenchSupport::Stopwatch &watch) {
        watch.start();
        auto shown = std::make_unique<Shown>(n);
        shown->window->repaint();
        watch.stop();
    };
}

// One rebuild for this year, as a change of the store brings: choosing the
// period again works every figure out anew.
BenchSupport::Side rebuild(int n)
{
    auto shown = std::make_shared<Shown>(n);
    shown->window->hide();
    return [shown](BenchSupport::Stopwatch &watch) {
        shown->window->show();
        QApplication::processEvents();
        watch.start();
        shown->page->setPeriod(Period::year);
        QApplication::processEvents();
        shown->window->repaint();
        watch.stop();
        shown->window->hide();
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    services(50000);
    services(500);
    BenchSupport::PairedRuns runs;
    runs.add("ShowYear50000", "ShowYear500", show(50000), show(500), 30);
    runs.add("RebuildYear50000", "RebuildYear500", rebuild(50000), rebuild(500), 60);
    std::printf("Goal: the page for this year over 50,000 entries within 16 ms.\n");
    return BenchSupport::runPaired(argc, argv, runs);
}
