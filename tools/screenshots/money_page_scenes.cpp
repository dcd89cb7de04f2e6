// Pictures of the money page: each period at rest, the month with its
// charts part of the way in, a picked bar, and a search narrowing the
// entries, wide and narrow.

#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "screens/home/navigation.h"
#include "screens/money/money_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/navigator.h"
#include "widgets/spending_bars.h"
#include "widgets/ui_clock.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace zelmo {

namespace {

// The present moment for these pictures, a Saturday in the middle of a month. As the data store
// takes its time from it, "today", "week" and "month" cover the same days on each run.
const QDateTime pageNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// Waits for a task and drops its result, whatever its type, so that stores whose calls return
// different things can share it.
template<typename T>
void wait(QCoro::Task<T> task)
{
    QCoro::waitFor(task);
}

// The stores over a folder of their own with a few months of money.
class PageServices : public QObject {
public:
    // The stores are built in the order they need each other: the data store on the clock, the
    // others on the data store and the settings. Both folders' users are initialised before that,
    // and the money is loaded before fill() adds to it.
    PageServices() : clock(pageNow)
    {
        data = std::make_unique<DataStore>(clock);
        wait(data->init(dir.path()));
        wait(settings.init(dir.path()));
        habits = std::make_unique<HabitStore>(*data, settings);
        money = std::make_unique<MoneyStore>(*data, settings);
        journal = std::make_unique<JournalStore>(*data);
        journalLock = std::make_unique<JournalLock>(settings, secrets);
        lock = std::make_unique<LockController>(settings, secrets);
        sound = std::make_unique<SoundService>(settings);
        wait(money->load());
        fill();
    }

    NavigatorWays ways;

    // Saves one entry at one in the afternoon and waits until it is stored. Income gets its own
    // kind and method; a spending keeps the defaults of Expense for both.
    void entry(const QString &id, double amount, const QString &category, const QDate &day, const QString &note,
               bool income = false)
    {
        Expense e(id, amount, category);
        e.date = localDateTime(day, QTime(13, 0));
        e.note = note;
        if (income) {
            e.kind = QStringLiteral("income");
            e.method = QStringLiteral("Bank");
        }
        wait(money->save(e));
    }

    void fill()
    {
        const QStringList categories{QStringLiteral("food"), QStringLiteral("transport"), QStringLiteral("bills"),
                                     QStringLiteral("shopping"), QStringLiteral("fun")};
        const QStringList notes{QStringLiteral("Groceries"), QStringLiteral("Metro card"),
                                QStringLiteral("Electricity"), QStringLiteral("Shoes"), QStringLiteral("Cinema")};
        int n = 0;
        // Every second day from 3 October 2025. 14 March is 162 days later, so the 82nd and last
        // entry falls on the present day and the "today" pictures are not empty.
        for (QDate day(2025, 10, 3); day <= pageNow.date(); day = day.addDays(2)) {
            // Mixes the categories by arithmetic and not by chance, so the pictures repeat. The
            // first day gives (0 + 3) % 5 = 3, shopping with the note "Shoes"; the second gives (7
            // + 5) % 5 = 2, bills with "Electricity". One index serves both lists, so they must
            // keep the same length and order.
            const int c = (n * 7 + day.day()) % 5;
            // Amounts run from 150 to at most 2549: the first is 150, the second 523, and the
            // eighth wraps round to 150 + 211 = 361.
            entry(QStringLiteral("e%1").arg(n), 150 + (n * 373) % 2400, categories[c], day, notes[c]);
            ++n;
        }
        // Far above the 2549 the loop can reach, so this day stands out. The loop's days in March
        // are even, so on the 7th it is the only entry.
        entry(QStringLiteral("big"), 8900, QStringLiteral("shopping"), QDate(2026, 3, 7), QStringLiteral("New phone"));
        entry(QStringLiteral("pay"), 85000, QStringLiteral("salary"), QDate(2026, 3, 1), QStringLiteral("March"), true);
        // Built by hand because entry() sets neither the automatic mark nor a file. This gives the
        // list one row that carries both, along with a payment method.
        Expense tagged(QStringLiteral("auto"), 499, QStringLiteral("bills"));
        tagged.date = localDateTime(QDate(2026, 3, 12), QTime(8, 0));
        tagged.note = QStringLiteral("Phone plan");
        tagged.method = QStringLiteral("UPI");
        tagged.autoMark = true;
        tagged.fileId = QStringLiteral("receipt-1");
        wait(money->save(tagged));
        wait(money->setBudget(QString(), 40000));
        // One budget is kept and one is broken. In March food comes to 2471 of its 5000, while
        // shopping has 8900 for the phone and 817 for shoes, 9717 against 9000.
        wait(money->setBudget(QStringLiteral("food"), 5000));
        wait(money->setBudget(QStringLiteral("shopping"), 9000));
    }

    // The order of these members matters: each is built on ones above it and destroyed before
    // them, and the folder outlives all the stores.
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<DataStore> data;
    SettingsService settings;
    // Bound to the settings declared just above, so the two must not change places.
    SecretChecks secrets{settings};
    std::unique_ptr<HabitStore> habits;
    std::unique_ptr<MoneyStore> money;
    std::unique_ptr<JournalStore> journal;
    std::unique_ptr<JournalLock> journalLock;
    std::unique_ptr<LockController> lock;
    std::unique_ptr<SoundService> sound;
};

// Returns a builder that makes new services for each picture. The choice is applied once the page
// is in the navigator, and an empty function leaves the page at its own default.
std::function<QWidget *(QWidget *)> pageAt(std::function<void(MoneyScreen &)> choose)
{
    return [choose](QWidget *window) -> QWidget * {
        auto *navigator = new Navigator(window);
        navigator->setGeometry(window->rect());
        auto *held = new PageServices;
        // Added to the window after the navigator, so Qt deletes the navigator first, and the page
        // goes before the stores it refers to.
        held->setParent(window);
        auto *page = new MoneyScreen(*held->money, held->settings, *held->data, *held->sound, held->ways);
        navigator->setRootPage(page);
        if (choose)
            choose(*page);
        return navigator;
    };
}

// A custom period needs its two days, so it goes through setCustomDays; 10 January to 20 February
// lies within the months that fill() covers.
std::function<QWidget *(QWidget *)> period(Period chosen)
{
    return pageAt([chosen](MoneyScreen &page) {
        if (chosen == Period::custom)
            page.setCustomDays(QDate(2026, 1, 10), QDate(2026, 2, 20));
        else
            page.setPeriod(chosen);
    });
}

// The time given comes on top of a first 50 ms, so at(450) stops 500 ms in, with the charts still
// on their way, and at(3000) shows them at rest.
std::function<void(ManualUiClock &, QWidget *)> at(int ms)
{
    return [ms](ManualUiClock &clock, QWidget *) {
        clock.advance(50);
        clock.advance(ms);
    };
}

// The bars come to rest before one is picked, so the picture shows only the answer to the pick. A
// scene without bars is left as it is.
void pickBar(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(3000);
    if (auto *bars = scene->findChild<SpendingBars *>())
        bars->select(9);
    clock.advance(400);
}

void search(ManualUiClock &clock, QWidget *scene)
{
    // The text goes in before the clock moves, so the list's change runs within the same 3000 ms.
    // It is in small letters while the notes say "Groceries".
    if (auto *page = scene->findChild<MoneyScreen *>())
        page->searchField()->setText(QStringLiteral("groceries"));
    clock.advance(3000);
}

} // namespace

QList<Scene> moneyPageScenes()
{
    QList<Scene> scenes;
    const QList<std::pair<Period, QString>> periods{
        {Period::today, QStringLiteral("today")}, {Period::week, QStringLiteral("week")},
        {Period::month, QStringLiteral("month")}, {Period::year, QStringLiteral("year")},
        {Period::all, QStringLiteral("all")},     {Period::custom, QStringLiteral("custom")},
    };
    // Each period is pictured wide and narrow, twelve scenes in all; the five below take the
    // month, and four of them differ only in their step and width.
    for (const auto &[chosen, name] : periods) {
        scenes << Scene{QStringLiteral("money-page-%1-wide").arg(name), 1280, 1700, period(chosen), at(3000)};
        scenes << Scene{QStringLiteral("money-page-%1-narrow").arg(name), 400, 2200, period(chosen), at(3000)};
    }
    scenes << Scene{QStringLiteral("money-page-month-entering"), 1280, 1700, period(Period::month), at(450)};
    scenes << Scene{QStringLiteral("money-page-month-entering-narrow"), 400, 2200, period(Period::month), at(450)};
    scenes << Scene{QStringLiteral("money-page-picked-bar"), 1280, 1700, period(Period::month), pickBar};
    scenes << Scene{QStringLiteral("money-page-picked-bar-narrow"), 400, 2200, period(Period::month), pickBar};
    scenes << Scene{QStringLiteral("money-page-search-narrow"), 400, 2200, period(Period::month), search};
    return scenes;
}

} // namespace zelmo
