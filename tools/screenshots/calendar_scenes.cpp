// Pictures of the calendar page: a month with dots and a selected day with
// its tasks, an empty day, wide and narrow.

#include "core/local_time.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/home/home_shell.h"
#include "widgets/aurora_background.h"
#include "widgets/month_grid.h"
#include "widgets/navigator.h"

namespace zelmo {

namespace {

// Today: the rows read the data store's clock, so their due texts match.
const QDateTime sceneNow = localDateTime(QDate::currentDate(), QTime(10, 15));

QDate monthStart()
{
    // Reads sceneNow and not the current date, so the month stays the same if midnight passes
    // during a run.
    return QDate(sceneNow.date().year(), sceneNow.date().month(), 1);
}

// A day of this month other than today.
QDate pickedDay()
{
    // Adding 17 days to the 1st gives the 18th; when today is the 18th, adding 19 gives the 20th.
    // Both exist in every month, February included.
    return monthStart().addDays(sceneNow.date().day() == 18 ? 19 : 17);
}

QList<Task> monthOfTasks()
{
    const QStringList titles = {"Dentist",        "Pay the rent",  "Call mum",     "Team lunch",
                                "Renew passport", "Water plants",  "Book flights", "Gym",
                                "Send invoice",   "Library books", "Haircut",      "Car service",
                                "Plan the week",  "Birthday card", "Tax return",   "Back up laptop"};
    QList<Task> tasks;
    for (int i = 0; i < titles.size(); ++i) {
        Task task(QStringLiteral("calendar-%1").arg(i), titles[i]);
        task.created = sceneNow.addDays(-10);
        // Gives only the days 1, 8, 15 and 22, with four of the 16 tasks on each: i = 5 gives 35 %
        // 28 + 1 = 8. The picked day, the 18th or 20th, gets none of them.
        const int day = (i * 7) % 28 + 1;
        // The hours run from 8 to 17, on the half hour for odd i: i = 9 is due at 17:30.
        task.due = localDateTime(monthStart().addDays(day - 1), QTime(8 + i % 10, i % 2 ? 30 : 0));
        task.done = i % 5 == 0;
        task.remind = i % 3 == 0;
        tasks << task;
    }
    // The selected day holds several, done and open.
    for (int i = 0; i < 4; ++i) {
        Task task(QStringLiteral("calendar-day-%1").arg(i),
                  QStringList{"Stand-up", "Review notes", "Groceries", "Read a chapter"}[i]);
        task.created = sceneNow.addDays(-3);
        task.due = localDateTime(pickedDay(), QTime(9 + 2 * i, 0));
        task.done = i == 0;
        task.priority = i == 2 ? Task::High : Task::NoPriority;
        tasks << task;
    }
    return tasks;
}

// Saves the tasks before the shell is built, so its pages find them in place. Without a pick the
// page keeps the day it chose itself.
QWidget *calendarPage(QWidget *window, std::optional<QDate> pick)
{
    auto *held = new SceneServices;
    held->saveTasks(monthOfTasks());
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(new AuroraBackground(shell));
    shell->go(HomePage::calendar);
    // The cast gives null if the shell shows another kind of page; the clock and the pick are then
    // left out.
    if (auto *page = qobject_cast<CalendarScreen *>(shell->currentPage())) {
        // Set before the pick, so the page already shares the tasks' idea of now when the day is
        // selected.
        page->setClock([] { return sceneNow; });
        if (pick)
            page->select(*pick);
    }
    // Added to the window after the navigator: Qt deletes children in the order they were added,
    // so the pages go before the services they use.
    held->setParent(window);
    return navigator;
}

QWidget *selectedDay(QWidget *window)
{
    return calendarPage(window, pickedDay());
}

QWidget *today(QWidget *window)
{
    return calendarPage(window, std::nullopt);
}

} // namespace

QList<Scene> calendarScenes()
{
    return {
        {QStringLiteral("calendar-wide"), 1100, 900, selectedDay, {}},
        {QStringLiteral("calendar-narrow"), 420, 900, selectedDay, {}},
        {QStringLiteral("calendar-empty-day"), 420, 900, today, {}},
    };
}

} // namespace zelmo
