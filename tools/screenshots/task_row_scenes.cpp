// Pictures of the task rows: open, done, overdue, High with its flag, with a
// checklist and tags, one glowing; a card with a header; a row swiped half
// way toward each edge.

#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "gallery.h"
#include "screens/tasks/fresh_tasks.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_tile.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A Saturday morning, held still.
const QDateTime sceneNow = localDateTime(QDate(2026, 3, 14), QTime(10, 15));

QDateTime on(int dayOffset, int hour, int minute)
{
    return localDateTime(sceneNow.date().addDays(dayOffset), QTime(hour, minute));
}

QList<Task> sampleTasks()
{
    Task open(QStringLiteral("open"), QStringLiteral("Call the plumber about the kitchen tap"));
    open.due = on(0, 16, 30);
    Task done(QStringLiteral("done"), QStringLiteral("Water the balcony plants"));
    done.due = on(0, 8, 0);
    done.done = true;
    Task overdue(QStringLiteral("overdue"), QStringLiteral("Send the tax papers"));
    overdue.due = on(-1, 23, 59);
    overdue.priority = Task::Medium;
    Task high(QStringLiteral("high"), QStringLiteral("Renew the passport before the trip to Lisbon in May"));
    high.due = on(1, 9, 0);
    high.priority = Task::High;
    high.remind = true;
    Task listed(QStringLiteral("listed"), QStringLiteral("Pack for the weekend"));
    listed.due = on(4, 23, 59);
    listed.repeat = QStringLiteral("weekly");
    listed.priority = Task::Low;
    listed.tags = {QStringLiteral("travel"), QStringLiteral("family")};
    listed.checklist = {ChecklistItem(QStringLiteral("Tickets"), true), ChecklistItem(QStringLiteral("Charger")),
                        ChecklistItem(QStringLiteral("Snacks"))};
    Task fresh(QStringLiteral("fresh"), QStringLiteral("Just added: book the dentist"));
    return {open, done, overdue, high, listed, fresh};
}

// A data store holding the sample tasks and a silent sound service, kept
// until the picture's window goes.
class RowServices : public QObject {
public:
    RowServices() : clock(sceneNow), sound(settings)
    {
        data = std::make_unique<DataStore>(clock);
        QCoro::Task<> open = data->init(dir.path());
        QCoro::waitFor(open);
        for (const Task &task : sampleTasks()) {
            QCoro::Task<> save = data->saveTask(task);
            QCoro::waitFor(save);
        }
    }

    QTemporaryDir dir;
    ManualClock clock;
    SettingsService settings;
    SoundService sound;
    std::unique_ptr<DataStore> data;
};

// A card in a page lines up with the page's column, as the page's own
// groups do.
TaskGroup *inPage(TaskGroup *group)
{
    group->setMargin(QMargins());
    return group;
}

QWidget *rowsPage(QWidget *window)
{
    auto *held = new RowServices;
    held->setParent(window);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *page = new Page;
    page->setTitle(QStringLiteral("Tasks"));
    auto fresh = std::make_shared<FreshTasks>(QSet<QString>{QStringLiteral("fresh")});
    page->add(
        inPage(new TaskGroup(*held->data, held->sound, held->data->tasks().mid(0, 3), QStringLiteral("Today"), fresh)));
    page->add(inPage(new TaskGroup(*held->data, held->sound, held->data->tasks().mid(3), QStringLiteral("Upcoming"),
                                   fresh)),
              Page::Gap::Section);
    navigator->setRootPage(page);
    return navigator;
}

// The same rows in a right-to-left layout.
QWidget *mirroredRows(QWidget *window)
{
    QWidget *scene = rowsPage(window);
    scene->setLayoutDirection(Qt::RightToLeft);
    return scene;
}

// The glow a third of the way through its fade.
void glowing(ManualUiClock &clock, QWidget *)
{
    clock.advance(TaskTile::glowMs / 3);
}

// The keyboard's focus on the High task's row.
void focusRow(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(2000);
    // The picture's window is never shown on a screen: it is made active by
    // hand, so that it has a focus.
    QApplication::setActiveWindow(scene->window());
    const QList<TaskTile *> tiles = scene->findChildren<TaskTile *>();
    for (TaskTile *tile : tiles) {
        if (tile->task()->id == QLatin1String("high"))
            tile->setFocus(Qt::TabFocusReason);
    }
    clock.advance(500);
}

QWidget *swipesPage(QWidget *window)
{
    auto *held = new RowServices;
    held->setParent(window);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *page = new Page;
    page->setTitle(QStringLiteral("Swipes"));
    const QList<TaskPtr> tasks = held->data->tasks();
    page->add(inPage(new TaskGroup(*held->data, held->sound, {tasks[0], tasks[1]}, QStringLiteral("Toward the end"))));
    page->add(inPage(new TaskGroup(*held->data, held->sound, {tasks[3], tasks[4]}, QStringLiteral("Toward the start"))),
              Page::Gap::Section);
    navigator->setRootPage(page);
    return navigator;
}

// Presses and drags without letting go: the first row of each card half
// way, the done one of the first card a quarter toward the end.
void swipeHalfWay(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(2000);
    const QList<TaskGroup *> groups = scene->findChildren<TaskGroup *>();
    auto hold = [](TaskTile *tile, qreal share) {
        const QPoint from(tile->width() / 2, tile->height() / 2);
        const QPoint to = from + QPoint(int(tile->width() * share), 0);
        for (const auto &[type, at] : {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to}}) {
            QMouseEvent event(type, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tile, &event);
        }
    };
    if (groups.size() < 2)
        return;
    hold(groups[0]->tiles()[0], 0.5);
    hold(groups[0]->tiles()[1], 0.25);
    hold(groups[1]->tiles()[0], -0.5);
}

} // namespace

QList<Scene> taskRowScenes()
{
    return {
        {QStringLiteral("task-rows"), 420, 760, rowsPage, glowing},
        {QStringLiteral("task-rows-wide"), 900, 700, rowsPage, glowing},
        {QStringLiteral("task-row-swipes"), 420, 520, swipesPage, swipeHalfWay},
        {QStringLiteral("task-rows-keyboard"), 420, 760, rowsPage, focusRow},
        {QStringLiteral("task-rows-right-to-left"), 420, 760, mirroredRows, glowing},
    };
}

} // namespace zelmo
