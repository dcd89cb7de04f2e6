// Pictures of the journal's door and home: the set-up's steps, the cover at
// several points of its turn over the PIN page, the PIN page with an error,
// and the home empty, full, as a calendar and with its insights.

#include "app_services.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "gallery.h"
#include "journal/journal_home.h"
#include "journal/journal_insights_sheet.h"
#include "journal/journal_pin_page.h"
#include "journal/journal_setup_flow.h"
#include "journal/page_turn.h"
#include "screens/lock/pin_pad.h"
#include "services/journal_lock.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/navigator.h"
#include "widgets/sheet_overlay.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// The journal's services on a folder of their own and a fixed day, kept
// until the picture's window goes.
class GateServices : public QObject {
public:
    // Every step waits for the one before: the settings are opened before the PINs are written to
    // them, and the journal is loaded from an opened data store. The entries are written last,
    // when all the services exist.
    explicit GateServices(bool full)
    {
        s.settings = std::make_unique<SettingsService>();
        s.secrets = std::make_unique<SecretChecks>(*s.settings);
        QCoro::waitFor(s.settings->init(dir.path()));
        QCoro::waitFor(s.secrets->setPin(QStringLiteral("1234")));
        // Gives the journal a four-digit PIN of its own, different from the app's PIN set just
        // above.
        QCoro::waitFor(s.secrets->completeJournalSetup(QStringLiteral("own"), 4, QStringLiteral("2468")));
        s.data = std::make_unique<DataStore>(wall);
        QCoro::waitFor(s.data->init(dir.path()));
        s.journal = std::make_unique<JournalStore>(*s.data);
        QCoro::waitFor(s.journal->load());
        s.journalLock = std::make_unique<JournalLock>(*s.settings, *s.secrets, wall);
        if (full)
            fill();
    }
    // Takes the services down in the reverse of the order they were built, so the lock and the
    // journal are gone before the data store under them. The settings and secret checks follow
    // with the remaining members.
    ~GateServices() override
    {
        s.journalLock.reset();
        s.journal.reset();
        s.data.reset();
    }

    // Saves one entry and waits for it. A new random id each time means that a second call adds an
    // entry and never replaces an earlier one.
    void write(const QString &title, const QString &body, int daysAgo, int mood, QStringList tags, QString place = {},
               bool bookmarked = false)
    {
        JournalEntry entry(QUuid::createUuid().toString(QUuid::WithoutBraces));
        entry.title = title;
        entry.body = body;
        // An hour before the scene's 18:30, so even an entry from today would not lie in the
        // future. One day ago gives 4 June at 17:30.
        entry.date = wall.now().addDays(-daysAgo).addSecs(-3600);
        entry.created = entry.date;
        entry.mood = mood;
        entry.tags = std::move(tags);
        entry.place = std::move(place);
        entry.bookmarked = bookmarked;
        QCoro::waitFor(s.journal->save(entry));
    }

    // Covers the cases the home has to lay out: a bookmark, a list, a missing title, no tags, four
    // tags and a place. The days 1, 2 and 3 form an unbroken run up to yesterday; 40 days ago is
    // 26 April, and 365 days ago is the same date a year earlier.
    void fill()
    {
        write(QStringLiteral("A slow Sunday"), QStringLiteral("Coffee on the balcony, then a long walk by the river."),
              1, 5, {QStringLiteral("calm"), QStringLiteral("walk")}, QStringLiteral("Riverside park"), true);
        write(QStringLiteral("Deadline week"), QStringLiteral("- finished the report\n- **finally** slept early"), 2, 2,
              {QStringLiteral("work")});
        write(QString(), QStringLiteral("Tried the new bakery around the corner. The rye bread is worth the queue."), 3,
              4, {});
        write(QStringLiteral("Rainy evening"), QStringLiteral("Read half a novel and listened to the rain."), 9, 3,
              {QStringLiteral("books"), QStringLiteral("rain"), QStringLiteral("home"), QStringLiteral("quiet")});
        write(QStringLiteral("Mountains"), QStringLiteral("First hike of the summer."), 40, 5, {QStringLiteral("trip")},
              QStringLiteral("Zugspitze"));
        write(QStringLiteral("A year back"), QStringLiteral("Moved into the new flat."), 365, 4, {});
    }

    // Gathers what the home page needs from this object. The services are dereferenced here, so
    // they must have been built already.
    JournalHome::Services home() { return {*s.journal, *s.journalLock, *s.settings, *s.secrets, nullptr, wall}; }

    // The folder and the clock are declared before the services, so they are destroyed after them.
    QTemporaryDir dir;
    ManualClock wall{QDateTime(QDate(2026, 6, 5), QTime(18, 30))};
    AppServices s;
};

// The window owns the result, so callers use it without deleting it.
GateServices *servicesOn(QWidget *window, bool full)
{
    auto *held = new GateServices(full);
    held->setParent(window);
    return held;
}

// Leaves the navigator without a page; each caller sets the root itself.
Navigator *navigatorOn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    return navigator;
}

// The steps add up: 0 stays on the first choice, 1 also chooses a PIN of the journal's own, and 2
// then goes on to typing it. Returning the window lets the later steps find the flow anywhere
// below it.
std::function<QWidget *(QWidget *)> setupAt(int step)
{
    return [step](QWidget *window) -> QWidget * {
        GateServices *held = servicesOn(window, false);
        auto *flow = new JournalSetupFlow(*held->s.settings, *held->s.secrets, nullptr);
        if (step >= 1)
            flow->chooseOwnPin();
        if (step >= 2)
            flow->next();
        navigatorOn(window)->setRootPage(flow);
        return window;
    };
}

// Types a PIN and then a different one to confirm it, which makes the flow show its error. It
// takes for granted that the scene holds a set-up flow, so pair it only with setupAt(2).
void mismatch(ManualUiClock &clock, QWidget *scene)
{
    auto *flow = scene->findChild<JournalSetupFlow *>();
    for (const QString &pin : {QStringLiteral("1234"), QStringLiteral("4321")}) {
        QTest::keyClicks(flow->pad(), pin);
        // The pad waits a moment after the last digit before it reports the PIN. Without passing
        // that delay, the second PIN's digits would arrive while the first was still on the pad.
        clock.advance(PinPad::completeMs + 10);
        QApplication::processEvents();
    }
    // Runs past the shake, so the picture shows the error at rest and not a pad caught off centre.
    clock.advance(PinPad::shakeMs + 10);
    QApplication::processEvents();
}

// Sets the cover over the PIN page at a fixed point of its turn: 0 is closed and 1 fully turned.
// The curl is allowed or refused before the progress is set, so the position is applied to the
// chosen style.
std::function<QWidget *(QWidget *)> bookAt(qreal progress, bool curl)
{
    return [progress, curl](QWidget *window) -> QWidget * {
        GateServices *held = servicesOn(window, false);
        auto *page = new JournalPinPage({*held->s.journalLock, *held->s.settings, *held->s.secrets, nullptr});
        auto *turn = new PageTurn(page);
        turn->setCurlAllowed(curl);
        turn->setProgress(progress);
        navigatorOn(window)->setRootPage(turn);
        return window;
    };
}

// Types a PIN that is neither of the two set by GateServices, so the check must fail. It needs the
// PIN page in the scene and is used with the cover fully turned.
void wrongPin(ManualUiClock &clock, QWidget *scene)
{
    auto *page = scene->findChild<JournalPinPage *>();
    QTest::keyClicks(page->pad(), QStringLiteral("1111"));
    clock.advance(PinPad::completeMs + 10);
    // Handling one event can post another, so several passes let a chain of them finish before the
    // shake is timed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    clock.advance(PinPad::shakeMs + 10);
    QApplication::processEvents();
}

// Builds the home over an empty or a filled journal, and can switch it to the calendar.
std::function<QWidget *(QWidget *)> homeOf(bool full, bool calendar)
{
    return [full, calendar](QWidget *window) -> QWidget * {
        GateServices *held = servicesOn(window, full);
        auto *home = new JournalHome(held->home(), {});
        if (calendar) {
            home->setCalendar(true);
            // Yesterday, 4 June, is the day of the newest entry from fill(), so the chosen day has
            // something to list.
            home->selectDay(held->wall.now().date().addDays(-1));
        }
        navigatorOn(window)->setRootPage(home);
        return window;
    };
}

// The figures are taken from the journal when the sheet is made, after the entries have been
// written. Nothing waits for the sheet to close, so its result is left unused.
QWidget *insights(QWidget *window)
{
    GateServices *held = servicesOn(window, true);
    Navigator *navigator = navigatorOn(window);
    navigator->setRootPage(new JournalHome(held->home(), {}));
    SheetOverlay::Options options;
    options.fullHeight = true;
    auto shown = navigator->showSheet(new JournalInsightsSheet(held->s.journal->insights()), options);
    Q_UNUSED(shown);
    return window;
}

void settleSheet(ManualUiClock &clock, QWidget *)
{
    // Passes the time the sheet takes to slide in, so it is pictured in place.
    clock.advance(600);
    QApplication::processEvents();
}

} // namespace

// Starts with the fixed scenes, then adds the cover at three points of its turn, each once sliding
// and once curling.
QList<Scene> journalGateScenes()
{
    QList<Scene> scenes = {
        {QStringLiteral("journal-setup-choice"), 900, 700, setupAt(0), {}},
        {QStringLiteral("journal-setup-length"), 400, 760, setupAt(1), {}},
        {QStringLiteral("journal-setup-mismatch"), 900, 760, setupAt(2), mismatch},
        {QStringLiteral("journal-pin-error"), 400, 760, bookAt(1, false), wrongPin},
        {QStringLiteral("journal-home-empty"), 900, 900, homeOf(false, false), {}},
        {QStringLiteral("journal-home-full-wide"), 1100, 1000, homeOf(true, false), {}},
        {QStringLiteral("journal-home-full-narrow"), 400, 900, homeOf(true, false), {}},
        {QStringLiteral("journal-home-calendar"), 900, 1100, homeOf(true, true), {}},
        {QStringLiteral("journal-insights"), 700, 800, insights, settleSheet},
    };
    for (const qreal progress : {0.0, 0.3, 0.6}) {
        // The percentage ends the picture's name: 0.3 becomes 30. The conversion cuts off and does
        // not round, so a new value such as 0.29 could be named 28.
        const QString at = QString::number(int(progress * 100));
        scenes.append({QStringLiteral("journal-book-slide-") + at, 700, 760, bookAt(progress, false), {}});
        // On a display with OpenGL the cover curls; elsewhere it slides.
        scenes.append({QStringLiteral("journal-book-curl-") + at, 700, 760, bookAt(progress, true), {}});
    }
    return scenes;
}

} // namespace zelmo
