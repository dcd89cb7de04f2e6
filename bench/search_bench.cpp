// One keystroke on the search page over 10,000 tasks, 2,000 notes, 50
// habits, 50,000 money entries and 10,000 vault files, in one run: the text
// set in the field until the page has laid out and painted its results,
// against a plain pass that lower-cases every record's text and looks for
// the words (no page). Also the first keystroke on a page just opened, when
// every text is lowered once. The goal: a keystroke within 16 ms.
#include "app_services.h"
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "data/search_index.h"
#include "screens/home/home_shell.h"
#include "screens/home/search_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "ten_years.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

using namespace zelmo;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));

// The texts typed, one keystroke after another, and back.
const QStringList kTyped{QStringLiteral("s"),     QStringLiteral("su"),    QStringLiteral("sun"),
                         QStringLiteral("suns"),  QStringLiteral("sunse"), QStringLiteral("sunset"),
                         QStringLiteral("sunse"), QStringLiteral("suns"),  QStringLiteral("sun"),
                         QStringLiteral("su"),    QStringLiteral("e"),     QStringLiteral("ea")};

struct Services {
    Services()
    {
        const QString folder = BenchSupport::freshFolder("search");
        TenYears::Sizes sizes = TenYears::heavy();
        sizes.files = 10000;
        sizes.habits = 50;
        sizes.habitDays = 60;
        sizes.journal = 0;
        TenYears::make(folder, kNow, sizes);
        app.settings = std::make_unique<SettingsService>();
        app.secrets = std::make_unique<SecretChecks>(*app.settings);
        BenchSupport::await(app.settings->init(folder));
        app.data = std::make_unique<DataStore>(clock);
        BenchSupport::await(app.data->init(folder));
        app.habits = std::make_unique<HabitStore>(*app.data, *app.settings);
        app.money = std::make_unique<MoneyStore>(*app.data, *app.settings);
        app.journal = std::make_unique<JournalStore>(*app.data);
        BenchSupport::await(app.habits->load());
        BenchSupport::await(app.money->load());
        app.journalLock = std::make_unique<JournalLock>(*app.settings, *app.secrets);
        app.lock = std::make_unique<LockController>(*app.settings, *app.secrets);
        app.sound = std::make_unique<SoundService>(*app.settings);
        std::printf("%lld tasks, %lld notes, %lld habits, %lld entries, %lld visible files\n",
                    qint64(app.data->tasks().size()), qint64(app.data->notes().size()),
                    qint64(app.habits->habits().size()), qint64(app.money->expenses().size()),
                    qint64(app.data->visibleFiles().size()));
    }

    ManualClock clock{kNow};
    AppServices app;
};

// Made once, before any timing, and released before the application.
std::unique_ptr<Services> &held()
{
    static std::unique_ptr<Services> made;
    return made;
}

Services &services()
{
    if (!held())
        held() = std::make_unique<Services>();
    return *held();
}

// The slowest keystroke seen on a page.
double slowestMs = 0;
QString slowestText;

// The search page in a window of 1280 by 720.
struct Shown {
    Shown() : window(std::make_unique<QWidget>())
    {
        window->setAttribute(Qt::WA_DontShowOnScreen);
        look.attach(window.get());
        window->resize(1280, 720);
        page = new SearchScreen(*services().app.data, *services().app.habits, *services().app.money,
                                *services().app.sound, *services().app.lock, window.get());
        page->resize(window->size());
        window->show();
        QApplication::processEvents();
    }
    void waitReady()
    {
        while (!page->isReady())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void type(const QString &text)
    {
        page->field()->setText(text);
        QApplication::processEvents();
        window->repaint();
    }
    Look look;
    std::unique_ptr<QWidget> window;
    SearchScreen *page = nullptr;
};

BenchSupport::Side keystroke()
{
    auto shown = std::make_shared<Shown>();
    shown->waitReady();
    shown->type(kTyped.last());
    auto next = std::make_shared<int>(0);
    return [shown, next](BenchSupport::Stopwatch &watch) {
        const QString text = kTyped.at(*next % kTyped.size());
        ++*next;
        const auto begin = std::chrono::steady_clock::now();
        watch.start();
        shown->type(text);
        watch.stop();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (ms > slowestMs) {
            slowestMs = ms;
            slowestText = text;
        }
    };
}

// A keystroke on a page just opened, while its texts are being lowered:
// what typing costs the UI thread then.
BenchSupport::Side firstKeystroke()
{
    services();
    return [](BenchSupport::Stopwatch &watch) {
        Shown shown;
        watch.start();
        shown.type(QStringLiteral("s"));
        watch.stop();
        shown.waitReady();
    };
}

// From the page's making until its texts are lowered and the first
// keystroke's results are shown.
BenchSupport::Side openUntilResults()
{
    services();
    return [](BenchSupport::Stopwatch &watch) {
        watch.start();
        Shown shown;
        shown.type(QStringLiteral("s"));
        shown.waitReady();
        shown.window->repaint();
        watch.stop();
    };
}

// Every record's text joined and lowered, then searched: what a page that
// keeps nothing between keystrokes would do.
BenchSupport::Side plainPass()
{
    services();
    auto next = std::make_shared<int>(0);
    return [next](BenchSupport::Stopwatch &watch) {
        AppServices &app = services().app;
        const QLocale locale;
        const QString query = kTyped.at(*next % kTyped.size());
        ++*next;
        qsizetype hits = 0;
        watch.start();
        for (const TaskPtr &task : app.data->tasks())
            hits += locale.toLower(SearchIndex::textOf(*task)).contains(query);
        for (const NotePtr &note : app.data->notes())
            hits += locale.toLower(SearchIndex::textOf(*note)).contains(query);
        for (const HabitPtr &habit : app.habits->habits())
            hits += locale.toLower(SearchIndex::textOf(*habit)).contains(query);
        for (const ExpensePtr &entry : app.money->expenses())
            hits += locale.toLower(SearchIndex::textOf(*entry, app.money->labelOf(*entry))).contains(query);
        for (const VaultFilePtr &file : app.data->visibleFiles())
            hits += locale.toLower(SearchIndex::textOf(*file)).contains(query);
        watch.stop();
        benchmark::DoNotOptimize(hits);
    };
}

// The index alone, kept between keystrokes, without the page.
BenchSupport::Side indexOnly()
{
    auto index = std::make_shared<SearchIndex>(*services().app.data, *services().app.habits, *services().app.money);
    index->find(QStringLiteral("x"));
    auto next = std::make_shared<int>(0);
    return [index, next](BenchSupport::Stopwatch &watch) {
        const QString query = kTyped.at(*next % kTyped.size());
        ++*next;
        watch.start();
        benchmark::DoNotOptimize(index->find(query));
        watch.stop();
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    benchmark::Initialize(&argc, argv);
    services();
    {
        BenchSupport::PairedRuns runs;
        runs.add("SearchKeystroke", "PlainPass", keystroke(), plainPass(), 48);
        runs.add("SearchIndexFind", "PlainPass", indexOnly(), plainPass(), 48);
        runs.add("KeystrokeWhileLowering", "PlainPass", firstKeystroke(), plainPass(), 8);
        runs.add("OpenUntilResults", "PlainPass", openUntilResults(), plainPass(), 8);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("A keystroke (ours) must take at most 16 ms; the slowest one on a page: %.1f ms (to \"%s\").\n",
                    slowestMs, qPrintable(slowestText));
        runs.print();
        std::fflush(stdout);
    }
    // The registered bodies hold pages: they go before the services.
    benchmark::ClearRegisteredBenchmarks();
    held().reset();
    return 0;
}
