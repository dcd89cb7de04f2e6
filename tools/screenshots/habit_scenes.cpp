// Pictures of the habits: the page empty, on a rest day and with a dozen
// habits of every kind, wide and narrow, a row mid-celebration, the habit form wide and
// narrow, and a habit's page with a full history grid and bars.

#include "core/detach.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/calendar_settings.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "gallery.h"
#include "screens/habits/habit_detail_screen.h"
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_tile.h"
#include "screens/habits/habits_screen.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/check_circle.h"
#include "widgets/icon_button.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace zelmo {

namespace {

// A Saturday morning, held still.
const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// Fixed answers for the calendar, so the week's layout and the currency come out the same on any
// machine. Day 1 is Monday, which agrees with the weekday masks below, where the lowest bit is
// Monday.
class MondayFirst : public CalendarSettings {
public:
    int weekStart() const override { return 1; }
    QString currency() const override { return QStringLiteral("€"); }
};

// The stores behind the pictures, kept until the picture's window goes.
class HabitServices : public QObject {
public:
    // Builds the stores in the order they depend on each other: the data store needs the clock,
    // and the habit store needs the data store opened. With filled false the store stays empty for
    // the caller to add to.
    explicit HabitServices(bool filled) : clock(sceneNow)
    {
        data = std::make_unique<DataStore>(clock);
        QCoro::Task<> open = data->init(dir.path());
        // Blocks in a local event loop until the store is open, so everything after it can be
        // written as plain sequential code.
        QCoro::waitFor(open);
        habits = std::make_unique<HabitStore>(*data, calendar);
        sound = std::make_unique<SoundService>(settings);
        if (filled)
            fill();
    }

    // Saves one habit per row of the table and then writes its history day by day, waiting for
    // each write. It uses the habit store, so it can run only once the constructor has made it.
    void fill()
    {
        // The weekdays are a bit mask from Monday up: 31 is 1+2+4+8+16, Monday to Friday; 1 | 16
        // is Monday and Friday; 127 is the whole week.
        struct Kind {
            const char *name;
            int icon, color;
            const char *type;
            int target;
            const char *unit;
            const char *freq;
            int weekdays;
            int times;
            bool archived;
            int every; // a day in every n is done
        };
        // The order matters. A row's position becomes the habit's id and shifts its history, and
        // other scenes pick rows by it: h00 and h01 for the detail pages, h02 for the tick, and
        // position 1 for the editor. Add new rows at the end.
        const Kind kinds[] = {
            {"Read 20 pages", 3, 0, "check", 1, "", "daily", 127, 3, false, 1},
            {"Drink water", 2, 1, "count", 8, "glasses", "daily", 127, 3, false, 1},
            {"Meditate", 0, 4, "check", 1, "", "daily", 127, 3, false, 2},
            {"Run", 5, 8, "check", 1, "", "times", 127, 3, false, 2},
            {"Practise guitar", 9, 3, "count", 30, "minutes", "daily", 127, 3, false, 3},
            {"Write code", 7, 9, "check", 1, "", "weekdays", 31, 3, false, 1},
            {"Sleep before 11", 4, 6, "check", 1, "", "daily", 127, 3, false, 4},
            {"Save money", 10, 5, "check", 1, "", "weekdays", 1 | 16, 3, false, 1},
            {"Journal", -1, 2, "check", 1, "", "daily", 127, 3, false, 3},
            {"Vitamins", 17, 7, "count", 2, "", "daily", 127, 3, false, 1},
            {"Stretch", 13, 2, "check", 1, "", "times", 127, 5, false, 2},
            {"Learn Spanish", 16, 0, "check", 1, "", "daily", 127, 3, true, 2},
        };
        int n = 0;
        for (const Kind &k : kinds) {
            // Pads the number to two digits, so row 2 gets the id h02 and row 11 gets h11.
            Habit habit(QStringLiteral("h%1").arg(n, 2, 10, QLatin1Char('0')), QString::fromUtf8(k.name));
            habit.icon = k.icon;
            habit.color = k.color;
            habit.type = QString::fromLatin1(k.type);
            habit.target = k.target;
            habit.unit = QString::fromLatin1(k.unit);
            habit.freq = QString::fromLatin1(k.freq);
            habit.weekdays = k.weekdays;
            habit.timesPerWeek = k.times;
            habit.archived = k.archived;
            // Each habit is a day and a second younger than the one before: row 0 dates from 200
            // days ago, row 11 from 189. The history below starts 190 - n days ago, ten days after
            // the creation, so no value falls before its habit exists.
            habit.created = sceneNow.addDays(-200 + n).addSecs(n);
            if (n == 0)
                habit.note = QStringLiteral("A chapter a day keeps the screen away.");
            QCoro::Task<> save = habits->save(habit);
            QCoro::waitFor(save);
            // Relies on the store listing the habit just saved at the end, the archived one
            // included. If the list were sorted otherwise, the history would go to the wrong
            // habit.
            const HabitPtr saved = habits->habits().last();
            // Runs from the oldest day to yesterday. Today is left out here and set separately
            // below.
            for (int ago = 190 - n; ago >= 1; --ago) {
                const QDate day = sceneNow.date().addDays(-ago);
                // Keeps about one day in k.every, with a different divisor on every fifth day to
                // break the pattern. With every 1 and n 0, ago 4 gives 28 % 1 = 0 and is done; ago
                // 5 gives 35 % 2 = 1 and is missed; ago 10 gives 70 % 2 = 0 and is done.
                if ((ago * 7 + n) % (k.every + (ago % 5 == 0 ? 1 : 0)) != 0)
                    continue;
                // On every fourth day back, a counted habit reaches just half its target: 4 of 8
                // glasses, 15 of 30 minutes. The lower bound of 1 keeps a target of 1 from halving
                // to 0.
                const int value = habit.isCount() && ago % 4 == 0 ? std::max(1, habit.target / 2) : habit.target;
                QCoro::Task<> put = habits->setValue(saved, day, value);
                QCoro::waitFor(put);
            }
            // Today is done for rows 0, 3, 6 and 9, and row 1 stands at 5 of 8 glasses. Row 2 must
            // stay undone, since tickOne ticks it off.
            if (n % 3 == 0 || n == 1) {
                QCoro::Task<> put = habits->setValue(saved, sceneNow.date(), n == 1 ? 5 : habit.target);
                QCoro::waitFor(put);
            }
            ++n;
        }
    }

    // Members are destroyed from the bottom up, so the stores go before the clock, calendar and
    // settings they were built with, and the folder goes last.
    QTemporaryDir dir;
    ManualClock clock;
    MondayFirst calendar;
    SettingsService settings;
    std::unique_ptr<DataStore> data;
    std::unique_ptr<HabitStore> habits;
    std::unique_ptr<SoundService> sound;
};

// Takes ownership of the services by giving them to the window, so callers never delete them. The
// window must already have its final size, because the navigator's geometry is copied from it
// once.
Navigator *navigatorIn(QWidget *window, HabitServices *held)
{
    held->setParent(window);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new HabitsScreen(*held->habits, *held->sound, held->clock));
    return navigator;
}

QWidget *emptyPage(QWidget *window)
{
    return navigatorIn(window, new HabitServices(false));
}

QWidget *fullPage(QWidget *window)
{
    return navigatorIn(window, new HabitServices(true));
}

// A Saturday with workday habits only: a rest day.
QWidget *restDayPage(QWidget *window)
{
    auto *held = new HabitServices(false);
    int n = 0;
    for (const char *name : {"Write code", "Commute by bike"}) {
        Habit habit(QStringLiteral("w%1").arg(n), QString::fromUtf8(name));
        habit.icon = n == 0 ? 7 : 5;
        habit.color = n * 3;
        habit.freq = QStringLiteral("weekdays");
        // Monday to Friday only. Saturday would be bit 32, and 31 & 32 is 0, so neither habit is
        // due on the scene's day.
        habit.weekdays = 31;
        habit.created = sceneNow.addDays(-30 + n);
        QCoro::Task<> save = held->habits->save(habit);
        QCoro::waitFor(save);
        ++n;
    }
    return navigatorIn(window, held);
}

// The row of "Meditate" just ticked off, its burst on the way.
void tickOne(ManualUiClock &clock, QWidget *scene)
{
    // Time in the interface moves only by hand, so this gets past any opening animation shorter
    // than two seconds before the click.
    clock.advance(2000);
    auto *page = scene->findChild<HabitsScreen *>();
    // Row 2 of the filled table. If the page or its tile is not found, the scene is left as it
    // was.
    HabitTile *tile = page ? page->tileOf(QStringLiteral("h02")) : nullptr;
    if (!tile)
        return;
    tile->checkCircle()->click();
    // Gives work queued by the click a chance to run before the burst's time is moved on. Each
    // pass lasts at most about 10 ms of real time, so the loop ends soon even if events keep
    // coming.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.advance(260);
}

// Opens the form on the second habit, the counted "Drink water". The form's task is detached, so
// the builder returns while the form is still open; value(1) gives a null pointer rather than
// failing if the list is too short.
QWidget *editor(QWidget *window)
{
    auto *held = new HabitServices(true);
    Navigator *navigator = navigatorIn(window, held);
    detach(showHabitEditor(navigator, *held->habits, held->clock, held->habits->habits().value(1)));
    return navigator;
}

// The same form with no habit passed, over an empty store.
QWidget *newHabit(QWidget *window)
{
    auto *held = new HabitServices(false);
    Navigator *navigator = navigatorIn(window, held);
    detach(showHabitEditor(navigator, *held->habits, held->clock));
    return navigator;
}

// Shows h00, the ticked habit that also carries a note.
QWidget *detail(QWidget *window)
{
    auto *held = new HabitServices(true);
    Navigator *navigator = navigatorIn(window, held);
    navigator->push(new HabitDetailScreen(*held->habits, held->clock, QStringLiteral("h00")));
    return navigator;
}

// Shows h01, the counted habit, whose history mixes full days of 8 with half days of 4.
QWidget *countedDetail(QWidget *window)
{
    auto *held = new HabitServices(true);
    Navigator *navigator = navigatorIn(window, held);
    navigator->push(new HabitDetailScreen(*held->habits, held->clock, QStringLiteral("h01")));
    return navigator;
}

// The "…" menu opened by keyboard, the second action taking the focus.
void openMenu(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(2000);
    // Keyboard focus belongs to the active window; without this, focusWidget() could return null
    // and the Down key would go nowhere.
    QApplication::setActiveWindow(scene->window());
    if (auto *page = scene->findChild<HabitDetailScreen *>()) {
        page->menuButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->menuButton(), Qt::Key_Return);
        // Lets the menu open before the focus is read, so that the Down key goes to whatever took
        // the focus after Return.
        clock.advance(300);
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Down);
    }
    clock.advance(300);
}

} // namespace

// Each row holds a name, a width and height, a builder, and a step to run on the built scene, or
// {} for none. A builder makes new services at each call, so scenes that share one, such as the
// celebrating and the narrow page, do not affect each other.
QList<Scene> habitScenes()
{
    return {
        {QStringLiteral("habits-empty-wide"), 1280, 720, emptyPage, {}},
        {QStringLiteral("habits-empty-narrow"), 400, 800, emptyPage, {}},
        {QStringLiteral("habits-wide"), 1280, 720, fullPage, {}},
        {QStringLiteral("habits-narrow"), 400, 800, fullPage, {}},
        {QStringLiteral("habits-celebrating"), 400, 800, fullPage, tickOne},
        {QStringLiteral("habits-rest-day"), 400, 800, restDayPage, {}},
        {QStringLiteral("habits-rest-day-wide"), 1280, 720, restDayPage, {}},
        {QStringLiteral("habit-editor-wide"), 1280, 820, editor, {}},
        {QStringLiteral("habit-editor-narrow"), 400, 820, newHabit, {}},
        {QStringLiteral("habit-detail-wide"), 1280, 720, detail, {}},
        {QStringLiteral("habit-detail-narrow"), 400, 800, countedDetail, {}},
        {QStringLiteral("habit-detail-long"), 720, 1900, detail, {}},
        {QStringLiteral("habit-detail-menu"), 400, 800, detail, openMenu},
        {QStringLiteral("habit-menu-wide"), 1280, 720, detail, openMenu},
        {QStringLiteral("habit-menu-narrow"), 400, 800, countedDetail, openMenu},
    };
}

} // namespace zelmo
