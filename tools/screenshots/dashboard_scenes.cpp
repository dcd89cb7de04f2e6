// Pictures of the Today page: empty, and on a busy day with overdue,
// today's and coming tasks, habits, spending, a pinned note and files, wide
// and narrow, and with the rings off.

#include "core/local_time.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/home/home_shell.h"
#include "widgets/aurora_background.h"
#include "widgets/navigator.h"

#include <QDir>
#include <QFile>

namespace zelmo {

namespace {

// Takes the task by value, which gives a temporary a name that waitFor() can use, and drops the
// result. A call returns only when the task is done, so the steps that fill the stores run
// strictly one after another.
template<typename T>
void wait(QCoro::Task<T> task)
{
    QCoro::waitFor(task);
}

} // namespace

// Stands outside the unnamed namespace, so it can be called from other files. The services must be
// fresh: the ids are fixed, such as "today-0" and "n1".
void fillBusyDay(SceneServices &held)
{
    const QDate today = QDate::currentDate();
    QList<Task> tasks;
    const struct {
        const char *title;
        int days;
        int hour;
        bool done;
    } plan[] = {{"Send the invoice", -1, 9, false},   {"Call the bank", 0, 0, false}, {"Stand-up", 0, 0, true},
                {"Pick up the parcel", 0, 23, false}, {"Gym", 0, 22, false},          {"Dentist", 2, 10, false},
                {"Renew passport", 5, 12, false}};
    for (int i = 0; i < int(std::size(plan)); ++i) {
        Task task(QStringLiteral("today-%1").arg(i), QString::fromUtf8(plan[i].title));
        // Days count from today and the time is always half past: the invoice was due yesterday at
        // 09:30, the parcel is due today at 23:30, and hour 0 means 00:30.
        task.due = localDateTime(today.addDays(plan[i].days), QTime(plan[i].hour, 30));
        task.done = plan[i].done;
        // due is an optional, and can be read here because it was set just above.
        task.created = task.due->addDays(-3);
        tasks << task;
    }
    held.saveTasks(tasks);
    for (const char *name : {"Read", "Walk"}) {
        // The lower-case name serves as the id, so "Read" is stored under "read".
        Habit habit(QString::fromUtf8(name).toLower(), QString::fromUtf8(name));
        habit.created = localDateTime(today.addDays(-20), QTime(8, 0));
        wait(held.services.habits->save(habit));
    }
    // Runs over the store's own list, so the habits must be saved by now. Days 1 to 5 back get a
    // value, and today is left open.
    for (const HabitPtr &habit : held.services.habits->habits())
        for (int d = 1; d < 6; ++d)
            wait(held.services.habits->setValue(habit, today.addDays(-d), 1));
    wait(held.services.money->setBudget(QString(), 20000.0));
    Expense groceries(QStringLiteral("e1"), 1840, QStringLiteral("food"));
    groceries.date = localDateTime(today, QTime(8, 0));
    wait(held.services.money->save(groceries));
    Note note(QStringLiteral("n1"));
    note.title = QStringLiteral("Trip ideas");
    note.body = QStringLiteral("Hills in March, a night train, the old fort");
    note.pinned = true;
    wait(held.services.data->saveNote(note));
    // The sample files are made inside the services' own temporary folder, so they disappear
    // together with it.
    QDir source(held.dir.path());
    source.mkpath(QStringLiteral("in"));
    for (const char *name : {"Lease.pdf", "Receipt.jpg", "Budget.xlsx"}) {
        QFile file(source.filePath(QStringLiteral("in/") + QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(2048, 'x'));
        // Closing writes out what is still buffered, so addFiles() finds all 2048 bytes on disk.
        file.close();
        wait(held.services.data->addFiles({file.fileName()}, QString()));
    }
}

namespace {

// Fills the profile, the stores and the settings before the shell is built, so the Today page
// opens with them in place.
QWidget *todayPage(QWidget *window, bool busy, bool rings)
{
    auto *held = new SceneServices;
    wait(held->services.settings->saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha")));
    if (busy)
        fillBusyDay(*held);
    // Written only to turn the rings off; otherwise the setting keeps its default.
    if (!rings)
        wait(held->services.settings->set(QStringLiteral("rings"), false));
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(new AuroraBackground(shell));
    shell->go(HomePage::today);
    // Comes after the navigator among the window's children, so Qt deletes the pages first and the
    // services they read from after them.
    held->setParent(window);
    return navigator;
}

} // namespace

// The two flags passed to todayPage() are busy and then rings. The busy pages get taller windows,
// 1900 against 900 when wide, to make room for their cards.
QList<Scene> dashboardScenes()
{
    return {
        {QStringLiteral("today-page-empty-wide"), 1100, 900, [](QWidget *w) { return todayPage(w, false, true); }, {}},
        {QStringLiteral("today-page-busy-wide"), 1100, 1900, [](QWidget *w) { return todayPage(w, true, true); }, {}},
        {QStringLiteral("today-page-busy-narrow"), 420, 1500, [](QWidget *w) { return todayPage(w, true, true); }, {}},
        {QStringLiteral("today-page-rings-off"), 420, 1100, [](QWidget *w) { return todayPage(w, true, false); }, {}},
    };
}

} // namespace zelmo
