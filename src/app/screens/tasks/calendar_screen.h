#pragma once

#include "data/task.h"
#include "widgets/page.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zelmo {

class AddButton;
class DataStore;
class MonthGrid;
class SettingsService;
class SoundService;
class TaskGroup;
class TextView;

// The calendar page: a month grid whose days carry a dot per task due on
// them (three at most), the tasks due on the selected day under it, and the
// floating "Add tasks" button that adds tasks on that day. It follows the
// data store: tasks added, edited, ticked or deleted anywhere show at once.
class CalendarScreen : public Page {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    CalendarScreen(DataStore &data, SettingsService &settings, SoundService &sound, QWidget *parent = nullptr);

    // The moment read at each refresh (the wall clock unless set); the
    // selection starts on its day.
    void setClock(Clock clock);

    QDate selected() const { return m_selected; }
    void select(const QDate &day);
    MonthGrid *grid() const { return m_grid; }
    TaskGroup *dayTasks() const { return m_tasks; }
    TextView *noTasksLine() const { return m_none ? m_noneText : nullptr; }
    AddButton *addTasksButton() const { return m_add; }
    QString subtitle() const;

    // The tasks due on a day, done or not, earliest first.
    static QList<TaskPtr> tasksOn(const QList<TaskPtr> &tasks, const QDate &day);
    // How many tasks fall on each day, in one pass.
    static QHash<QDate, int> countsByDay(const QList<TaskPtr> &tasks);

    QCoro::Task<> addTasks();

protected:
    void refresh() override;

private:
    void showDay();

    DataStore &m_data;
    SettingsService &m_settings;
    SoundService &m_sound;
    Clock m_clock;
    QDate m_selected;
    QHash<QDate, int> m_counts;
    MonthGrid *m_grid = nullptr;
    QWidget *m_dayBox = nullptr;
    QVBoxLayout *m_dayLayout = nullptr;
    TaskGroup *m_tasks = nullptr;
    QWidget *m_none = nullptr;
    TextView *m_noneText = nullptr;
    QDate m_shownDay;
    QStringList m_shownIds;
    AddButton *m_add = nullptr;
};

} // namespace zelmo
