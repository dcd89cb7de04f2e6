// Pictures of the tasks page: empty, and with about thirty tasks in every
// group (wide and narrow), and under each filter.

#include "core/local_time.h"
#include "gallery.h"
#include "scene_services.h"
#include "screens/home/home_shell.h"
#include "screens/tasks/tasks_screen.h"
#include "widgets/aurora_background.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QMenu>
#include <QToolButton>

namespace zelmo {

namespace {

// Today: the rows read the data store's clock, so their due texts match.
const QDateTime sceneNow = localDateTime(QDate::currentDate(), QTime(10, 15));

// Builds the list from the index alone, so the same task gets the same group and priority in each
// picture. The index modulo 6 picks the group, and thirty titles give five tasks to each of the
// six cases. Adding or removing a title shifts the groups of those after it.
QList<Task> thirtyTasks()
{
    const QStringList titles = {"Pay the rent",
                                "Call mum",
                                "Buy milk and bread",
                                "Book the dentist",
                                "Water the plants",
                                "Renew passport",
                                "Send the invoice",
                                "Fix the bike light",
                                "Read chapter 4",
                                "Plan the trip",
                                "Return library books",
                                "Clean the oven",
                                "Write to Sam",
                                "Back up the laptop",
                                "Order printer ink",
                                "Pick up parcel",
                                "Prepare slides",
                                "Check the car tyres",
                                "Cancel the trial",
                                "Buy a birthday card",
                                "Sort the receipts",
                                "Reply to the landlord",
                                "Try the new recipe",
                                "Update the CV",
                                "Change the bed sheets",
                                "Pay the phone bill",
                                "Take out recycling",
                                "Plan next week",
                                "Stretch for ten minutes",
                                "Tidy the desk"};
    QList<Task> tasks;
    for (int i = 0; i < titles.size(); ++i) {
        Task task(QStringLiteral("scene-%1").arg(i), titles[i]);
        // One hour further back for each task, from 9:15 today for the first to thirty hours ago
        // for the last, so no two share a creation time.
        task.created = sceneNow.addSecs(-3600 * (i + 1));
        // The test for 4 comes first, so numbers that both 4 and 3 divide (0, 12, 24) are High. 3,
        // 6 and 9 are Low, and 1, 2 and 5 have no priority.
        task.priority = i % 4 == 0 ? Task::High : (i % 3 == 0 ? Task::Low : Task::NoPriority);
        switch (i % 6) {
        case 0:
            // Numbers 0, 6, 12, 18 and 24 give 1 to 5 hours ago. From 10:15 that reaches back to
            // 5:15 at the earliest, so these are overdue but still due today.
            task.due = sceneNow.addSecs(-3600 * (1 + i % 5));
            break;
        case 1:
            // Later today: numbers 1, 7, 13, 19 and 25 give 15, 21, 19, 17 and 15 o'clock. The
            // remainder is at most 7, so the hour can't pass 21.
            task.due = localDateTime(sceneNow.date(), QTime(14 + i % 8, 0));
            task.remind = true;
            break;
        case 2:
            task.due = localDateTime(sceneNow.date().addDays(1), QTime(23, 59));
            break;
        case 3:
            // Numbers 3, 9, 15, 21 and 27 give 5, 2, 8, 5 and 2 days ahead, so none falls on today
            // or tomorrow, which other cases fill.
            task.due = localDateTime(sceneNow.date().addDays(2 + i % 9), QTime(9, 30));
            break;
        // These keep the due time a new task starts with, as nothing is set here.
        case 4:
            break;
        default:
            // Done tasks get no due time either, so what sets this group apart is the done mark.
            task.done = true;
            break;
        }
        tasks << task;
    }
    return tasks;
}

// Puts the whole shell on the window, turned to the tasks page, and returns the navigator as the
// scene. Tasks are saved before the shell is built, so the page has them from the start.
QWidget *tasksPage(QWidget *window, bool filled, TaskFilter filter = TaskFilter::Open)
{
    auto *held = new SceneServices;
    if (filled)
        held->saveTasks(thirtyTasks());
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(new AuroraBackground(shell));
    shell->go(HomePage::tasks);
    // The shell must have gone to the tasks page first, as the cast gives null for another kind of
    // page, and the clock and filter would then be left alone.
    if (auto *page = qobject_cast<TasksScreen *>(shell->currentPage())) {
        // The page takes its time from the same moment the due times were counted from. With the
        // real clock, a task due at 15:00 would turn overdue in pictures made in the evening.
        page->setClock([] { return sceneNow; });
        page->setFilter(filter);
    }
    // Ties the services to the window's life. This comes after the navigator was made, and Qt
    // deletes children in the order they were added, so the pages go before the services they were
    // given.
    held->setParent(window);
    return navigator;
}

QWidget *emptyPage(QWidget *window)
{
    return tasksPage(window, false);
}

QWidget *fullPage(QWidget *window)
{
    return tasksPage(window, true);
}

// The sort menu drawn inside the window, under its button: a pop-up of its
// own would not be in the picture.
void openSortMenu(ManualUiClock &clock, QWidget *scene)
{
    // Time moves on before the button is measured, so the menu is placed by the layout as it
    // stands then.
    clock.advance(500);
    auto *page = scene->findChild<TasksScreen *>();
    if (!page)
        return;
    QMenu *menu = page->sortMenu();
    QToolButton *button = page->sortButton();
    // The new flags replace the pop-up window type, which makes the menu a plain child of the
    // scene. Changing the parent also hides a widget, hence the show below.
    menu->setParent(scene, Qt::Widget);
    // The width is used for the position below, so the menu must have its full size first.
    menu->adjustSize();
    const QPoint under = button->mapTo(scene, button->rect().bottomRight());
    // Lines up the right edges, with a gap of 4 below the button: a button ending at x 1000 and a
    // menu 220 wide put the menu at x 780. The menu grows to the left and so stays inside at a
    // right-hand button.
    menu->move(under.x() - menu->width(), under.y() + 4);
    menu->show();
    menu->raise();
}

} // namespace

QList<Scene> tasksPageScenes()
{
    QList<Scene> scenes = {
        {QStringLiteral("tasks-page-empty-wide"), 1100, 820, emptyPage, {}},
        {QStringLiteral("tasks-page-empty-narrow"), 420, 820, emptyPage, {}},
        {QStringLiteral("tasks-page-wide"), 1100, 820, fullPage, {}},
        {QStringLiteral("tasks-page-narrow"), 420, 820, fullPage, {}},
        {QStringLiteral("tasks-page-sort-menu"), 1100, 820, fullPage, openSortMenu},
    };
    // One wide picture for each filter, named after it in lower case, so a new filter in the list
    // gets its picture with no change here. The builder copies the filter, as it runs after this
    // loop has ended.
    for (TaskFilter filter : TaskFilter::all()) {
        scenes << Scene{QStringLiteral("tasks-page-filter-") + filter.name().toLower(),
                        1100,
                        820,
                        [filter](QWidget *window) { return tasksPage(window, true, filter); },
                        {}};
    }
    return scenes;
}

} // namespace zelmo
