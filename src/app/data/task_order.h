#pragma once

#include "data/task.h"

#include <QList>
#include <QString>

#include <functional>

namespace zelmo {

// The orders of the task lists. The member name is what "tasks.order"
// stores.
class TaskOrder {
public:
    enum Value { Time, Priority, Newest, Oldest, Name };

    constexpr TaskOrder(Value value = Time) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "time", "priority", "newest", "oldest", "name".
    QString name() const;
    // "Time due", "Priority", "Newest added", "Oldest added", "Name, A to Z".
    QString label() const;
    // "Time", "Priority", "Newest", "Oldest", "Name".
    QString shortLabel() const;

    // The order whose name is the text; Time for any other text.
    static TaskOrder parse(const QString &text);
    // Every order, in the order the lists offer them.
    static QList<TaskOrder> all();

private:
    Value m_value;
};

// A new list of the tasks sorted for the order: open tasks before done
// ones, then by the order, then by due time (tasks with one first, earlier
// first), higher priority and earlier creation.
QList<TaskPtr> sortTasks(const QList<TaskPtr> &tasks, TaskOrder order);

// A task's due and creation times as milliseconds since the epoch (due is 0
// without a due time). Reading them from a local time costs a time-zone
// lookup each, so a list sorted at every change may keep them per record.
struct TaskMoments {
    qint64 due = 0;
    qint64 created = 0;
    static TaskMoments of(const Task &task);
};
using MomentsOf = std::function<TaskMoments(const Task &)>;

// The same order, each task's moments read once, from the caller.
QList<TaskPtr> sortTasks(const QList<TaskPtr> &tasks, TaskOrder order, const MomentsOf &moments);

} // namespace zelmo
