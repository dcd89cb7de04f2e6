/*
 * Joins a month grid with the tasks of one selected day. Choosing a day, a new clock and a change
 * in the store all lead to refresh(), which recounts the tasks per day, redraws the grid and
 * subtitle and then lets showDay() update the list. The list is rebuilt only when the day or its
 * task ids change. The grid asks for its markers through a callback into m_counts, so the counts
 * have to be renewed before it is redrawn.
 */
#include "screens/tasks/calendar_screen.h"

#include "core/detach.h"
#include "data/data_store.h"
#include "screens/tasks/new_tasks_screen.h"
#include "screens/tasks/task_group.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/grouped_list.h"
#include "widgets/large_title.h"
#include "widgets/month_grid.h"
#include "widgets/text_view.h"

#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmo {

namespace {

constexpr int listEndRoom = 110;
constexpr int noneSpace = 28;
constexpr int gridBelow = 8;

} // namespace

CalendarScreen::CalendarScreen(DataStore &data, SettingsService &settings, SoundService &sound, QWidget *parent)
    : Page(parent), m_data(data), m_settings(settings), m_sound(sound), m_clock([] {
          return QDateTime::currentDateTime();
      })
{
    setTitle(QStringLiteral("Calendar"));
    m_selected = m_clock().date();
    // The same sides as the task cards under it.
    auto *card = new GroupedList;
    card->setMargin(QMargins(TaskGroup::inset, 0, TaskGroup::inset, 0));
    add(card);
    m_grid = new MonthGrid;
    auto *gridBox = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, gridBelow);
    gridLayout->addWidget(m_grid);
    card->addRow(gridBox);
    m_grid->setToday(m_selected);
    m_grid->setSelected(m_selected);
    m_grid->setFocusedDay(m_selected);
    // A day missing from the hash gives 0, so days without tasks need no entry.
    m_grid->setMarkers([this](const QDate &day) { return m_counts.value(day); });
    connect(m_grid, &MonthGrid::daySelected, this, &CalendarScreen::select);

    m_dayBox = new QWidget;
    m_dayLayout = new QVBoxLayout(m_dayBox);
    m_dayLayout->setContentsMargins(0, 0, 0, listEndRoom);
    m_dayLayout->setSpacing(0);
    add(m_dayBox, Gap::Row);

    m_add = new AddButton(QStringLiteral("Add tasks"), QStringLiteral("plus"), QStringLiteral("Add task on this day"));
    setAddButton(m_add);
    new AddButtonScope(this);
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(addTasks()); });

    refreshOn(&m_data, &DataStore::tasksChanged);
}

void CalendarScreen::setClock(Clock clock)
{
    m_clock = std::move(clock);
    const QDate today = m_clock().date();
    m_grid->setToday(today);
    m_grid->setFocusedDay(today);
    // A card already on show has its own copy of the clock and needs the new one before select()
    // refreshes it.
    if (m_tasks)
        m_tasks->setClock(m_clock);
    select(today);
}

void CalendarScreen::select(const QDate &day)
{
    // Days outside the grid's range move to its nearest end.
    m_selected = std::clamp(day, MonthGrid::firstDay(), MonthGrid::lastDay());
    m_grid->setSelected(m_selected);
    // The grid's month is compared by its first day. The focused day moves only when the selection
    // lies in another month, which brings that month into view.
    if (m_grid->month() != QDate(m_selected.year(), m_selected.month(), 1))
        m_grid->setFocusedDay(m_selected);
    refresh();
}

QString CalendarScreen::subtitle() const
{
    const QLocale locale;
    if (m_selected == m_clock().date())
        return QStringLiteral("Today, ") + locale.toString(m_selected, QStringLiteral("d MMMM"));
    return locale.toString(m_selected, QStringLiteral("dddd, d MMMM"));
}

QList<TaskPtr> CalendarScreen::tasksOn(const QList<TaskPtr> &tasks, const QDate &day)
{
    QList<TaskPtr> on;
    for (const TaskPtr &task : tasks) {
        // A local time's date is read without a zone lookup.
        if (task->due && task->due->date() == day)
            on << task;
    }
    // Only dated tasks got into the list, so both dues can be read. Tasks due at the same time
    // keep the order of the store.
    std::stable_sort(on.begin(), on.end(), [](const TaskPtr &a, const TaskPtr &b) { return *a->due < *b->due; });
    return on;
}

QHash<QDate, int> CalendarScreen::countsByDay(const QList<TaskPtr> &tasks)
{
    QHash<QDate, int> counts;
    for (const TaskPtr &task : tasks) {
        // Done tasks count too, as in tasksOn(), so the markers agree with the list. A new entry
        // starts at 0.
        if (task->due)
            ++counts[task->due->date()];
    }
    return counts;
}

void CalendarScreen::refresh()
{
    m_grid->setToday(m_clock().date());
    m_counts = countsByDay(m_data.tasks());
    m_grid->update();
    largeTitle()->setSubtitle(subtitle());
    showDay();
}

void CalendarScreen::showDay()
{
    const QList<TaskPtr> tasks = tasksOn(m_data.tasks(), m_selected);
    QStringList ids;
    // The ids are kept in due order, so a changed time that swaps two tasks rebuilds the card as
    // well.
    for (const TaskPtr &task : tasks)
        ids << task->id;
    // A card that holds the same tasks updates its rows by itself, so a
    // ticked row keeps its animation; their due texts follow the time.
    if (m_shownDay == m_selected && ids == m_shownIds && (m_tasks || m_none)) {
        if (m_tasks)
            m_tasks->showNow();
        return;
    }
    m_shownDay = m_selected;
    m_shownIds = ids;
    // At most one of the card and the empty line exists. m_noneText is a child of m_none and goes
    // with it, which is why noTasksLine() tests m_none first.
    delete m_tasks;
    m_tasks = nullptr;
    delete m_none;
    m_none = nullptr;
    if (tasks.isEmpty()) {
        m_none = new QWidget;
        auto *box = new QVBoxLayout(m_none);
        box->setContentsMargins(0, noneSpace, 0, noneSpace);
        m_noneText = new TextView(QStringLiteral("No tasks on this day."), TextRole::BodyLarge, Ink::SecondaryLabel);
        m_noneText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        box->addWidget(m_noneText);
        m_dayLayout->addWidget(m_none);
        return;
    }
    m_tasks = new TaskGroup(m_data, m_sound, tasks);
    m_tasks->setClock(m_clock);
    m_dayLayout->addWidget(m_tasks);
}

QCoro::Task<> CalendarScreen::addTasks()
{
    QPointer<CalendarScreen> self(this);
    // Copied before the wait, so the tasks go to the day that was selected at the click.
    const QDate day = m_selected;
    co_await showNewTasks(this, m_data, m_settings, day);
    // The store's notification shows the new tasks.
    if (!self)
        co_return;
}

} // namespace zelmo
