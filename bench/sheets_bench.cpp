// The Sheets mirror over ten years of heavy use: building the six tabs from
// the stores beside a plain loop that formats the same cells, and the
// longest stall of the UI thread while the export builds, hashes and sends
// them to a stand-in server on another thread, beside the longest pause of
// an idle event loop over the same time.
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/google_http.h"
#include "google/sheet_rows.h"
#include "google/sheets_gateway.h"
#include "google/sheets_sync.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/fake_google.h"
#include "ten_years.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace zelmo;

namespace {

// The data is generated up to this moment and the stores' ManualClock starts at it, so results do
// not depend on the day the benchmark is run.
const QDateTime benchNow(QDate(2026, 3, 14), QTime(10, 15));
// measureStall() writes the same five names to the gsTabs setting, so the timed build and the
// uploads cover the same kinds of record.
const QSet<QString> everything{"money", "tasks", "habits", "notes", "journal"};

// The members are built in the order declared and hold on to earlier ones: the clock comes first,
// then settings and data, then the stores that take them. Moving one up would hand it an object
// not yet constructed.
struct Stores {
    ManualClock clock{benchNow};
    SettingsService settings{clock};
    DataStore data{clock};
    HabitStore habits{data, settings};
    MoneyStore money{data, settings};
    JournalStore journal{data};

    Stores()
    {
        // The folder has to be filled before anything opens it. No vault files are made, since
        // none of the tabs asked for lists them.
        const QString folder = BenchSupport::freshFolder("sheets");
        TenYears::Sizes sizes = TenYears::heavy();
        sizes.files = 0;
        TenYears::make(folder, benchNow, sizes);
        BenchSupport::await(settings.init(folder));
        BenchSupport::await(data.init(folder));
        BenchSupport::await(habits.load());
        BenchSupport::await(money.load());
        BenchSupport::await(journal.load());
    }
};

// Made on the first call and shared by both sides and by measureStall(). main() calls it once up
// front, so that generating and loading the data falls in no timing.
Stores &stores()
{
    static Stores made;
    return made;
}

// The cell count of the latest buildTabs() run, for main() to print.
qint64 cells = 0;

BenchSupport::Side buildTabs()
{
    return [](BenchSupport::Stopwatch &watch) {
        Stores &s = stores();
        watch.start();
        const QList<SheetTab> tabs =
            SheetRows(s.data, s.money, s.habits, s.journal, QStringLiteral("₹")).build(everything);
        // Counting comes after the stop so that it is not timed, and starts from 0 each run so
        // that repeated runs do not add up. The tabs are also freed after the stop, as are the
        // rows in plainLoop().
        watch.stop();
        cells = 0;
        for (const SheetTab &tab : tabs)
            for (const SheetRow &row : tab.rows)
                cells += row.size();
    };
}

// The same records turned into rows of cells with nothing but the
// formatting: no sorting, no look-ups, no cutting.
BenchSupport::Side plainLoop()
{
    return [](BenchSupport::Stopwatch &watch) {
        Stores &s = stores();
        watch.start();
        QList<SheetRow> rows;
        const QString day = QStringLiteral("yyyy-MM-dd");
        const QString dayTime = QStringLiteral("yyyy-MM-dd HH:mm");
        // The last cell is the amount with its sign turned: an amount of 250 gives 250 in the
        // fourth cell and -250 in the seventh.
        for (const ExpensePtr &e : s.money.expenses())
            rows << SheetRow{e->date.toString(day), e->kind, e->category, e->amount, e->method, e->note, -e->amount};
        for (const TaskPtr &t : s.data.tasks())
            rows << SheetRow{t->title,
                             t->description,
                             t->due ? t->due->toString(dayTime) : QString(),
                             QString::number(t->priority),
                             t->done ? "Yes" : "No",
                             t->repeat,
                             t->remind ? "Yes" : "No",
                             t->tags.join(", "),
                             QString(),
                             t->created.toString(day)};
        // One row for each day in each habit's log. The habit's id goes in as it is, because
        // finding its name would be a look-up.
        for (const auto &[id, log] : s.habits.logs().asKeyValueRange())
            for (auto it = log.begin(); it != log.end(); ++it)
                rows << SheetRow{it.key(), id, qint64(it.value()), "Yes"};
        for (const NotePtr &n : s.data.notes())
            rows << SheetRow{n->title, n->body, n->tags.join(", "), n->pinned ? "Yes" : "No",
                             n->updated.toString(dayTime)};
        for (const JournalEntryPtr &j : s.journal.entries())
            rows << SheetRow{j->date.toString(dayTime),    j->title, j->body,
                             QString::number(j->mood),     j->place, j->tags.join(", "),
                             j->bookmarked ? "Yes" : "No", QString()};
        watch.stop();
    };
}

// The stand-in on a thread of its own, so that its parsing of the uploads
// is not counted against the app's UI thread.
class ServerThread : public QThread {
public:
    // A QThread must not be destroyed while it runs. Waiting here, and not in the base class, also
    // keeps google and ready alive until run() has finished with them.
    ~ServerThread() override
    {
        quit();
        wait();
    }
    // Returns only once run() has set google, so the caller may read the pointer straight after.
    void started()
    {
        start();
        ready.acquire();
    }
    FakeGoogle *google = nullptr;
    QSemaphore ready;

protected:
    void run() override
    {
        // Made inside run() so that it belongs to this thread and exec() handles its events here.
        // It lives on run()'s stack, so google is valid only until the event loop ends.
        FakeGoogle fake;
        fake.accessTokens << QStringLiteral("ya29.bench");
        google = &fake;
        ready.release();
        exec();
        google = nullptr;
    }
};

QCoro::Task<QString> benchToken()
{
    co_return QStringLiteral("ya29.bench");
}

// An account that needs no sign-in: only client() does any work, and the rest return empty results
// or do nothing. base must be set before client() is called, since the endpoints are worked out
// from it.
class BenchAuth : public GoogleAuth {
public:
    QString base;
    QCoro::Task<GoogleUser> connect() override { co_return GoogleUser{}; }
    QCoro::Task<> allowSheets() override { co_return; }
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool) override
    {
        const GoogleEndpoints at = GoogleEndpoints::under(base);
        co_return std::make_unique<BearerClient>(std::make_unique<GoogleHttp>(), at.apiRoot, benchToken, at.sheetsRoot);
    }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return std::nullopt; }
    void invalidate() override {}
    void cancelConnect() override {}
    void disconnect() override {}
};

// The longest gap between the ticks of a 1 ms timer while work runs.
template<typename Running>
qint64 longestGap(Running running)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    // Ticks are delivered by the loop below, on the thread being measured, so whatever blocks that
    // thread delays the next one. Ticks at 10, 11 and 48 ms give gaps of 1 and 37, and 37 is kept.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    // processEvents() returns when nothing is pending instead of sleeping, so the loop spins and
    // running() is asked again at once.
    while (running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}

void measureStall()
{
    Stores &s = stores();
    // Declared before the account and the sync so that it is destroyed after them: the server is
    // still there for as long as they exist.
    ServerThread server;
    server.started();
    BenchAuth auth;
    auth.base = server.google->base();
    BenchSupport::await(s.settings.set(SettingKeys::acctId, QStringLiteral("108234567890")));
    BenchSupport::await(s.settings.set(SettingKeys::acctEmail, QStringLiteral("asha.rao@example.com")));
    BenchSupport::await(s.settings.set(SettingKeys::gsTabs, QStringLiteral("money,tasks,habits,notes,journal")));
    BenchSupport::await(s.settings.set(SettingKeys::gsOn, true));
    GoogleAccount account(auth, s.settings);
    SheetsSync sync(account, s.data, s.habits, s.journal, s.money, s.settings);
    sync.setGatewayFactory([&auth](HttpClient &client) {
        return std::make_unique<GoogleSheetsGateway>(client, GoogleEndpoints::under(auth.base));
    });
    for (int run = 0; run < 3; ++run) {
        bool done = false;
        std::optional<QString> message;
        QElapsedTimer took;
        took.start();
        // The coroutine reaches message and done through this closure, so the closure must outlive
        // it. Waiting for done below keeps all three in scope until the upload has ended.
        auto upload = [&]() -> QCoro::Task<> {
            message = co_await sync.uploadNow(true);
            done = true;
        };
        QCoro::Task<> task = upload();
        const qint64 stall = longestGap([&] { return !done; });
        const qint64 length = took.elapsed();
        // The idle loop runs for as long as the upload took, 1800 ms after an upload of 1800 ms,
        // so both had the same time in which to meet a pause caused by the machine. Only a stall
        // well above the idle figure points to the upload.
        QElapsedTimer idle;
        idle.start();
        const qint64 idleGap = longestGap([&] { return idle.elapsed() < length; });
        // An empty message is printed as ok; otherwise its text is shown.
        std::printf("upload %d: %s in %lld ms, %lld rows; longest UI stall %lld ms, idle loop's %lld ms\n", run,
                    message ? qPrintable(*message) : "ok", length, sync.lastRows(), stall, idleGap);
    }
    std::printf("Goal: the longest UI stall of an upload within 50 ms.\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    stores();
    BenchSupport::PairedRuns runs;
    runs.add("BuildSixTabs", "PlainLoopSameCells", buildTabs(), plainLoop(), 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    runs.print();
    // cells is filled by the benchmark runs, so this has to come after them.
    std::printf("%lld cells in the six tabs. Goal: the six tabs within 200 ms.\n", cells);
    // Last, because it changes the shared settings and its uploads should not run beside the
    // paired timings.
    measureStall();
    return 0;
}
