// The files page over 10,000 vault files against 100, and the notes page
// over 2,000 notes against 100, in one run: making the page over a loaded
// store until its first refresh has laid out and painted it. Each ratio of
// the large over the small stays at or below 2.
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "screens/files/files_screen.h"
#include "screens/notes/notes_screen.h"
#include "ten_years.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QApplication>

#include <map>
#include <memory>

using namespace zelmo;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));

// A data store over n notes and n vault files, made once per size.
DataStore &storeOf(int n)
{
    static ManualClock clock{kNow};
    static std::map<int, std::unique_ptr<DataStore>> stores;
    std::unique_ptr<DataStore> &store = stores[n];
    if (!store) {
        const QString folder = BenchSupport::freshFolder(("vault-" + std::to_string(n)).c_str());
        TenYears::Sizes sizes{};
        sizes.tasks = 0;
        sizes.notes = n;
        sizes.files = n;
        sizes.habits = 0;
        sizes.habitDays = 0;
        sizes.expenses = 0;
        sizes.journal = 0;
        TenYears::make(folder, kNow, sizes);
        store = std::make_unique<DataStore>(clock);
        BenchSupport::await(store->init(folder));
    }
    return *store;
}

// Builds a page in a window of 1280 by 720 and lets it refresh and paint.
template<typename Make>
BenchSupport::Side showing(int n, Make make)
{
    return [n, make](BenchSupport::Stopwatch &watch) {
        DataStore &store = storeOf(n);
        ManualUiClock clock;
        Look look{Look::Parts{nullptr, nullptr, &clock}};
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        look.attach(&window);
        window.resize(1280, 720);
        watch.start();
        QWidget *page = make(store);
        page->setParent(&window);
        page->resize(window.size());
        window.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // Past the entrances: every row and card on screen drawn in full.
        clock.advance(1000);
        page->repaint();
        watch.stop();
    };
}

QWidget *filesPage(DataStore &store)
{
    return new FilesScreen(store);
}

QWidget *notesPage(DataStore &store)
{
    return new NotesScreen(store, {});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    benchmark::Initialize(&argc, argv);
    BenchSupport::PairedRuns runs;
    runs.add("FilesPage10000", "FilesPage100", showing(10000, filesPage), showing(100, filesPage), 15);
    runs.add("NotesGrid2000", "NotesGrid100", showing(2000, notesPage), showing(100, notesPage), 15);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("Each ratio of the large page over the small must stay at or below 2.00.\n");
    runs.print();
    return 0;
}
