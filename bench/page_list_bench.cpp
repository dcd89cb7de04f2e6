// A page holding a PageList of 100 and of 10,000 records, in the same run:
// building it (the page, the list, its first layout and paint), updating
// one row after a change of its record (the change by id and the repaint),
// and a frame of a wheel scroll at 10,000 rows beside one at 200 (the wheel
// event, the rows bound for what comes into view, the window's repaint). A
// long list must cost about what a short one costs: each ratio of 10,000
// rows over the shorter list stays at or below 2, and a scrolled frame takes
// under 8 ms.
#include "bench_support.h"
#include "scroll_frame.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"
#include "widgets/page.h"
#include "widgets/page_list.h"
#include "widgets/record_list_source.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QScrollArea>

#include <cstdio>
#include <map>
#include <memory>

using namespace zelmo;

namespace {

struct Entry {
    QString id;
    QString title;
    QString when;
};

using Entries = QList<std::shared_ptr<Entry>>;

// The store's list: made once per size, outside the timings.
const Entries &entries(int n)
{
    static std::map<int, Entries> made;
    Entries &list = made[n];
    if (list.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            list.append(std::make_shared<Entry>(
                Entry{QStringLiteral("e%1").arg(i), QStringLiteral("Entry number %1").arg(i),
                      QStringLiteral("%1:%2").arg(8 + i % 12).arg(i % 60, 2, 10, QLatin1Char('0'))}));
        }
    }
    return list;
}

PageListItem describe(const Entry &entry)
{
    PageListItem item;
    item.title = entry.title;
    item.subtitle = entry.id;
    item.trailing = entry.when;
    item.chevron = true;
    return item;
}

// A window of 420 by 760 with its look and a page of one list.
struct Scene {
    ManualUiClock clock;
    Look look{Look::Parts{nullptr, nullptr, &clock}};
    QWidget window;
    RecordListSource<Entry> source{describe, PageListItem::TwoLines};
    Page *page = nullptr;
    PageList *list = nullptr;

    explicit Scene(int n, bool painted = false)
    {
        // Only a scroll's frames are painted as on screen.
        window.setAttribute(Qt::WA_DontShowOnScreen, !painted);
        look.attach(&window);
        window.resize(420, 760);
        source.setRecords(entries(n));
    }

    void build()
    {
        page = new Page(&window);
        page->resize(window.size());
        page->setTitle(QStringLiteral("Entries"));
        list = new PageList;
        list->setSource(&source);
        page->add(list);
        window.show();
        QApplication::processEvents();
    }
};

void BuildList(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(n);
        state.ResumeTiming();
        scene->build();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void UpdateRow(benchmark::State &state)
{
    const int n = int(state.range(0));
    Scene scene(n);
    scene.build();
    const std::shared_ptr<Entry> &entry = entries(n).at(3);
    int round = 0;
    for (auto _ : state) {
        entry->when = QStringLiteral("%1 min").arg(++round % 90);
        scene.list->apply(ChangeSet{.updated = {entry->id}});
        QApplication::processEvents();
    }
}

BenchSupport::Side scrollFrame(int n)
{
    auto scene = std::make_shared<Scene>(n, true);
    scene->build();
    scene->window.hide();
    return BenchSupport::scrollFrame(scene, &scene->window, scene->page->scrollArea());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    for (const int n : {100, 10000}) {
        const std::string suffix = std::to_string(n);
        benchmark::RegisterBenchmark(("BuildList" + suffix).c_str(), BuildList)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("UpdateRow" + suffix).c_str(), UpdateRow)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    BenchSupport::PairedRuns pairs;
    pairs.add("ScrollFrame10000", "ScrollFrame200", scrollFrame(10000), scrollFrame(200), 100);
    std::printf("Each ratio of 10,000 rows over the shorter list must stay at or below 2.00; a wheel-scrolled "
                "frame takes under 8 ms.\n");
    const int status = BenchSupport::runAndCompare(argc, argv,
                                                   {{"BuildList10000", "BuildList100"},
                                                    {"UpdateRow10000", "UpdateRow100"}});
    pairs.print();
    return status;
}
