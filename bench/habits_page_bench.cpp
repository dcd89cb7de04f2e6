// The habits page built over 50 habits with five years of daily logs each,
// and a habit's 26-week history grid over one of them, against the same
// with 1 habit and 30 days of logs, in the same run: the page (its rows,
// rings and rates, first layout and paint) within 16 ms, the grid (its
// figures and its paint) within 4 ms; the ratios show how far the cost
// grows with the data. Every figure is worked out once per build, never per
// painted cell.
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/calendar_settings.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "screens/habits/habit_heatmap.h"
#include "screens/habits/habits_screen.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "ten_years.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace zelmo;

namespace {

const QDateTime benchNow(QDate(2026, 3, 14), QTime(9, 30));

class MondayFirst : public CalendarSettings {
public:
    int weekStart() const override { return 1; }
    QString currency() const override { return QStringLiteral("€"); }
};

// The habits of one size in a store of their own, made once.
struct Data {
    ManualClock clock{benchNow};
    MondayFirst calendar;
    SettingsService settings{clock};
    std::unique_ptr<DataStore> data;
    std::unique_ptr<HabitStore> habits;
    std::unique_ptr<SoundService> sound;

    Data(int count, int days)
    {
        TenYears::Sizes sizes{0, 0, 0, count, days, 0, 0};
        const QString folder = BenchSupport::freshFolder(count > 1 ? "habits-many" : "habits-one");
        TenYears::make(folder, benchNow, sizes);
        data = std::make_unique<DataStore>(clock);
        BenchSupport::await(data->init(folder));
        habits = std::make_unique<HabitStore>(*data, calendar);
        BenchSupport::await(habits->load());
        sound = std::make_unique<SoundService>(settings);
    }
};

Data &dataOf(int count)
{
    auto make = [](int n) { return std::make_unique<Data>(n, n > 1 ? 1826 : 30); };
    return BenchSupport::keptFor<Data>(count, make);
}

// A window of 420 by 760 with its look; its clock stands still, so the
// picture grabbed is the page's first frame.
struct Window {
    ManualUiClock clock;
    Look look{Look::Parts{nullptr, nullptr, &clock}};
    QWidget window;

    Window()
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        look.attach(&window);
        window.resize(420, 760);
    }
};

void BuildPage(benchmark::State &state)
{
    Data &data = dataOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Window>();
        state.ResumeTiming();
        auto *page = new HabitsScreen(*data.habits, *data.sound, data.clock, &scene->window);
        page->resize(scene->window.size());
        scene->window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(scene->window.grab());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BuildGrid(benchmark::State &state)
{
    Data &data = dataOf(int(state.range(0)));
    const HabitPtr habit = data.habits->habits().first();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Window>();
        state.ResumeTiming();
        auto *grid = new HabitHeatmap(&scene->window);
        grid->setHabit(*data.habits, *habit, benchNow.date());
        scene->window.show();
        benchmark::DoNotOptimize(grid->grab());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    dataOf(50);
    dataOf(1);
    for (const int n : {1, 50}) {
        const std::string suffix = std::to_string(n);
        benchmark::RegisterBenchmark(("BuildPage" + suffix).c_str(), BuildPage)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BuildGrid" + suffix).c_str(), BuildGrid)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    std::printf("Goals: BuildPage50 at most 16 ms, BuildGrid50 at most 4 ms.\n");
    return BenchSupport::runAndCompare(argc, argv, {{"BuildPage50", "BuildPage1"}, {"BuildGrid50", "BuildGrid1"}});
}
