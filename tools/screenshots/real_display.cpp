// The real-display pictures: the whole program in a window of its own on a
// real X display (scripts/screenshots --real starts Xvfb with a window
// manager, a tray and a notification service), driven by the mouse and the
// keys through that window with animations at their default level. The
// screen is captured once mid-way through each animation and again after
// its end: what a user sees, not what a widget renders into a picture.

#include "real_display.h"

#include "core/app_paths.h"
#include "main.h"
#include "scene_services.h"
#include "screens/habits/habit_tile.h"
#include "screens/home/home_shell.h"
#include "screens/lock/pin_pad.h"
#include "screens/lock/pin_pad_key.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/when_bar.h"
#include "startup.h"
#include "widgets/add_button.h"
#include "widgets/app_opening.h"
#include "widgets/check_circle.h"
#include "widgets/choice_chip.h"
#include "widgets/more_button.h"
#include "widgets/navigator.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace zelmo {

namespace {

// The data of a busy day in the folder the program reads, unlocked by 1234.
void prepare(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    SceneServices held(folder);
    fillBusyDay(held);
    QCoro::Task<> profile = held.services.settings->saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha"));
    QCoro::waitFor(profile);
    QCoro::Task<> skip = held.services.settings->skipSignIn();
    QCoro::waitFor(skip);
    QCoro::Task<> setup = held.services.settings->completeSetup();
    QCoro::waitFor(setup);
    QCoro::Task<> pin = held.services.secrets->setPin(QStringLiteral("1234"));
    QCoro::waitFor(pin);
}

class Driver {
public:
    Driver(QMainWindow &window, QString folder) : m_window(window), m_folder(std::move(folder)) {}

    // Waits in real time, the program running meanwhile.
    static void wait(int ms) { QTest::qWait(ms); }

    // The whole screen, the window manager's frame and the tray included.
    void capture(const QString &name)
    {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString path = QDir(m_folder).filePath(QStringLiteral("real-%1-%2.png").arg(m_size, name));
        if (!screen.save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++m_pictures;
    }

    // An animation of about ms started by start(): a picture half-way, one
    // after its end.
    void play(const QString &name, int ms, const std::function<void()> &start)
    {
        start();
        wait(ms / 2);
        capture(name + QStringLiteral("-mid"));
        wait(ms / 2 + 400);
        capture(name + QStringLiteral("-end"));
    }

    // A click with the pointer moved there first, as a hand would.
    void click(QWidget *widget)
    {
        if (!widget) {
            std::fprintf(stderr, "nothing to click for the next picture\n");
            return;
        }
        const QPoint at = widget->mapTo(&m_window, widget->rect().center());
        QTest::mouseMove(m_window.windowHandle(), at);
        wait(30);
        QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void key(Qt::Key key) { QTest::keyClick(m_window.windowHandle(), key); }

    // The first shown widget of a type that passes the test.
    template<typename T>
    T *find(const std::function<bool(T *)> &test = {}) const
    {
        for (T *widget : m_window.findChildren<T *>()) {
            if (widget->isVisible() && !widget->visibleRegion().isEmpty() && (!test || test(widget)))
                return widget;
        }
        return nullptr;
    }

    // A button of the sidebar or the tab bar by its spoken name.
    QAbstractButton *named(const QString &name) const
    {
        return find<QAbstractButton>([&name](QAbstractButton *b) { return b->accessibleName() == name; });
    }

    void setSize(const QString &size, QSize pixels)
    {
        m_size = size;
        m_window.resize(pixels);
        wait(800);
    }

    int pictures() const { return m_pictures; }

private:
    QMainWindow &m_window;
    QString m_folder;
    QString m_size = QStringLiteral("wide");
    int m_pictures = 0;
};

// Waits up to 20 seconds for the start to be over.
bool started(AppMain &app)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        Startup *startup = app.startup();
        AppOpening *opening = startup ? startup->opening() : nullptr;
        if (opening && opening->isOver() && opening->app())
            return true;
        QTest::qWait(50);
    }
    return false;
}

void unlock(Driver &d, const QString &name)
{
    d.play(name, 380, [&d] {
        PinPad *pad = d.find<PinPad>();
        for (const char *digit : {"1", "2", "3", "4"})
            d.click(pad ? pad->key(QString::fromLatin1(digit)) : nullptr);
    });
}

void openAndClose(Driver &d, const QString &name, QWidget *opener)
{
    d.play(name, 300, [&d, opener] { d.click(opener); });
    d.key(Qt::Key_Escape);
    Driver::wait(500);
}

// Through the sidebar or the tab bar; a page the narrow tab bar keeps under
// More is opened as More's sheet would.
void goTo(Driver &d, const QString &page, HomePage key, int ms = 700)
{
    d.play(QStringLiteral("page-") + page.toLower(), ms, [&d, &page, key] {
        if (QAbstractButton *button = d.named(page))
            d.click(button);
        else if (auto *shell = d.find<HomeShell>())
            shell->go(key);
    });
}

// The forms of every area: sheets on a narrow window, dialogs on a wide one.
void forms(Driver &d)
{
    goTo(d, QStringLiteral("Tasks"), HomePage::tasks);
    openAndClose(d, QStringLiteral("add-tasks"), d.find<AddButton>());
    openAndClose(d, QStringLiteral("edit-task"), d.find<TaskTile>());
    goTo(d, QStringLiteral("Habits"), HomePage::habits);
    openAndClose(d, QStringLiteral("new-habit"), d.find<AddButton>());
    goTo(d, QStringLiteral("Money"), HomePage::money);
    openAndClose(d, QStringLiteral("add-entry"), d.find<AddButton>());
}

// The day and time pickers from a task's editor.
void pickers(Driver &d)
{
    goTo(d, QStringLiteral("Tasks"), HomePage::tasks);
    d.click(d.find<TaskTile>());
    Driver::wait(600);
    WhenBar *bar = d.find<WhenBar>();
    d.play(QStringLiteral("day-picker"), 300, [&d, bar] { d.click(bar ? bar->dayChips().last() : nullptr); });
    d.key(Qt::Key_Escape);
    Driver::wait(500);
    d.play(QStringLiteral("time-picker"), 300, [&d, bar] { d.click(bar ? bar->timeChips().last() : nullptr); });
    d.key(Qt::Key_Escape);
    Driver::wait(500);
    d.key(Qt::Key_Escape);
    Driver::wait(600);
}

void tour(Driver &d)
{
    forms(d);
    pickers(d);
    goTo(d, QStringLiteral("Tasks"), HomePage::tasks);
    // A tick sends its row into the done group; another filter follows.
    d.play(QStringLiteral("tick"), 700, [&d] {
        TaskTile *tile = d.find<TaskTile>([](TaskTile *t) { return !t->task()->done; });
        d.click(tile ? tile->findChild<CheckCircle *>() : nullptr);
    });
    d.play(QStringLiteral("filter"), 300,
           [&d] { d.click(d.find<ChoiceChip>([](ChoiceChip *c) { return !c->isSelected(); })); });
    Driver::wait(1000);
    d.capture(QStringLiteral("filter-later"));
    goTo(d, QStringLiteral("Today"), HomePage::today, 1000);
    goTo(d, QStringLiteral("Habits"), HomePage::habits);
    d.play(QStringLiteral("habit-detail"), 900, [&d] { d.click(d.find<HabitTile>()); });
    // Its "…" menu drops from the button.
    d.play(QStringLiteral("habit-menu"), 300, [&d] { d.click(d.find<MoreButton>()); });
    d.key(Qt::Key_Escape);
    Driver::wait(500);
    d.key(Qt::Key_Escape);
    Driver::wait(600);
    d.play(QStringLiteral("lock"), 380, [&d] {
        if (auto *shell = d.find<HomeShell>())
            shell->lockNow();
    });
    unlock(d, QStringLiteral("unlock"));
}

} // namespace

int runRealDisplay(const QString &folder)
{
    QCoreApplication::setOrganizationName(QStringLiteral("com.pelko"));
    QCoreApplication::setApplicationName(QStringLiteral("zelmo-real-display"));
    QDir().mkpath(folder);
    prepare(AppPaths::dataDir());
    const HostInfo host{QStringLiteral("com.pelko"), QStringLiteral("zelmo-real-display"), QStringLiteral("Zelmo"),
                        QStringLiteral("1.0"), 1};
    int pictures = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Zelmo"));
        window.setGeometry(40, 40, 1280, 720);
        AppMain app(host, {});
        if (!app.start(&window) || !started(app)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        Driver d(window, folder);
        Driver::wait(600);
        // It starts locked.
        d.capture(QStringLiteral("start"));
        unlock(d, QStringLiteral("start-unlock"));
        tour(d);
        d.setSize(QStringLiteral("narrow"), QSize(420, 780));
        d.capture(QStringLiteral("today"));
        forms(d);
        pickers(d);
        pictures = d.pictures();
        app.shutdown();
    }
    std::printf("%d pictures of the real display in %s\n", pictures, qPrintable(folder));
    return 0;
}

} // namespace zelmo
