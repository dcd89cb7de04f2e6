// Pictures of the tasks page: empty, and with about thirty tasks in every
// group (wide and narrow), and under each filter.

#include "app_services.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "gallery.h"
#include "screens/home_shell.h"
#include "screens/tasks_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/aurora_background.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

namespace zelmo {

namespace {

const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

// The services of the shell on a folder of their own, kept until the
// picture's window goes.
class TasksServices : public QObject {
public:
    TasksServices()
    {
        services.settings = std::make_unique<SettingsService>();
        QCoro::Task<> init = services.settings->init(dir.path());
        QCoro::waitFor(init);
        services.data = std::make_unique<DataStore>();
        QCoro::Task<> open = services.data->init(dir.path());
        QCoro::waitFor(open);
        services.habits = std::make_unique<HabitStore>(*services.data, *services.settings);
        services.money = std::make_unique<MoneyStore>(*services.data, *services.settings);
        services.journal = std::make_unique<JournalStore>(*services.data);
        services.journalLock = std::make_unique<JournalLock>(*services.settings);
        services.lock = std::make_unique<LockController>(*services.settings);
        services.sound = std::make_unique<SoundService>(*services.settings);
        services.lock->unlock();
    }
    ~TasksServices() override { services.lock.reset(); }

    QTemporaryDir dir;
    AppServices services;
};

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
        task.created = sceneNow.addSecs(-3600 * (i + 1));
        task.priority = i % 4 == 0 ? Task::High : (i % 3 == 0 ? Task::Low : Task::NoPriority);
        switch (i % 6) {
        case 0:
            task.due = sceneNow.addSecs(-3600 * (1 + i % 5));
            break;
        case 1:
            task.due = localDateTime(sceneNow.date(), QTime(14 + i % 8, 0));
            task.remind = true;
            break;
        case 2:
            task.due = localDateTime(sceneNow.date().addDays(1), QTime(23, 59));
            break;
        case 3:
            task.due = localDateTime(sceneNow.date().addDays(2 + i % 9), QTime(9, 30));
            break;
        case 4:
            break;
        default:
            task.done = true;
            break;
        }
        tasks << task;
    }
    return tasks;
}

QWidget *tasksPage(QWidget *window, bool filled, TaskFilter filter = TaskFilter::Open)
{
    auto *held = new TasksServices;
    if (filled) {
        QCoro::Task<> save = held->services.data->saveTasks(thirtyTasks());
        QCoro::waitFor(save);
    }
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(new AuroraBackground(shell));
    shell->go(HomePage::tasks);
    if (auto *page = qobject_cast<TasksScreen *>(shell->currentPage())) {
        page->setClock([] { return sceneNow; });
        page->setFilter(filter);
    }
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
    clock.advance(500);
    auto *page = scene->findChild<TasksScreen *>();
    if (!page)
        return;
    QMenu *menu = page->sortMenu();
    QToolButton *button = page->sortButton();
    menu->setParent(scene, Qt::Widget);
    menu->adjustSize();
    const QPoint under = button->mapTo(scene, button->rect().bottomRight());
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
