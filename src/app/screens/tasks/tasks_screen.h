#pragma once

#include "data/task.h"
#include "data/task_order.h"
#include "screens/tasks/fresh_tasks.h"
#include "screens/tasks/task_filter.h"
#include "screens/tasks/task_list.h"
#include "screens/tasks/task_times.h"
#include "widgets/page.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace zelmo {

class AddButton;
class ChoiceChip;
class DataStore;
class EmptyState;
class SettingsService;
class SoundService;
class TaskList;
class TextView;

// Every live task in one page: the day's summary under the title, a chip per
// filter with its count, the sort menu, the filtered tasks in order (grouped
// by when they are due under the time order), an empty state per filter and
// the floating "Add tasks" button. The list changes only when the store or
// the settings say so; rows of unchanged groups update themselves.
class TasksScreen : public Page {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    TasksScreen(DataStore &data, SettingsService &settings, SoundService &sound, QWidget *parent = nullptr);
    ~TasksScreen() override;

    // The moment read at each refresh (the wall clock unless set).
    void setClock(Clock clock);

    TaskFilter filter() const { return m_filter; }
    void setFilter(TaskFilter filter);
    TaskOrder order() const;
    const FreshTasksPtr &fresh() const { return m_fresh; }

    QString summary() const;
    QList<ChoiceChip *> chips() const { return m_chips; }
    TaskList *taskList() const { return m_list; }
    EmptyState *emptyState() const { return m_empty; }
    QToolButton *sortButton() const { return m_sort; }
    QMenu *sortMenu() const { return m_menu; }
    AddButton *addTasksButton() const { return m_add; }

    // Opens the entry of new tasks and takes what it added.
    QCoro::Task<> addTasks();
    // The empty state's icon, title and text for a filter.
    static std::array<QString, 3> emptyContent(TaskFilter filter);

protected:
    void refresh() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildChips();
    void refreshSort();
    QList<TaskList::Section> sections(const TaskFilter::Day &day) const;
    void showEmpty(bool empty);
    QCoro::Task<> chooseOrder(TaskOrder order);
    void openSortMenu();

    DataStore &m_data;
    SettingsService &m_settings;
    SoundService &m_sound;
    Clock m_clock;
    TaskFilter m_filter = TaskFilter::Open;
    FreshTasksPtr m_fresh = std::make_shared<FreshTasks>();
    QList<ChoiceChip *> m_chips;
    QToolButton *m_sort = nullptr;
    QMenu *m_menu = nullptr;
    AddButton *m_add = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    EmptyState *m_empty = nullptr;
    TaskList *m_list = nullptr;
    TaskTimes m_times;
    QString m_summary;
    TextView *m_todayLine = nullptr;
    TextView *m_overdueLine = nullptr;
};

} // namespace zelmo
