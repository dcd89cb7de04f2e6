#include "data/task_order.h"

#include <algorithm>

namespace zelmo {

namespace {

struct OrderText {
    const char *name;
    const char *label;
    const char *shortLabel;
};

constexpr OrderText kTexts[] = {
    {"time", "Time due", "Time"},         {"priority", "Priority", "Priority"}, {"newest", "Newest added", "Newest"},
    {"oldest", "Oldest added", "Oldest"}, {"name", "Name, A to Z", "Name"},
};

// Negative when a goes first, positive when b does, 0 when they tie.
template<typename T>
int compare(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int byDue(const Task &a, const Task &b)
{
    if (a.due.has_value() != b.due.has_value())
        return a.due ? -1 : 1;
    if (a.due) {
        if (const int c = compare(a.due->toMSecsSinceEpoch(), b.due->toMSecsSinceEpoch()))
            return c;
    }
    if (const int c = compare(Task::priorityRank(b.priority), Task::priorityRank(a.priority)))
        return c;
    return compare(a.created.toMSecsSinceEpoch(), b.created.toMSecsSinceEpoch());
}

int byOrder(const Task &a, const Task &b, TaskOrder order)
{
    switch (order) {
    case TaskOrder::Time:
        return 0;
    case TaskOrder::Priority:
        return compare(Task::priorityRank(b.priority), Task::priorityRank(a.priority));
    case TaskOrder::Newest:
        return compare(b.created.toMSecsSinceEpoch(), a.created.toMSecsSinceEpoch());
    case TaskOrder::Oldest:
        return compare(a.created.toMSecsSinceEpoch(), b.created.toMSecsSinceEpoch());
    case TaskOrder::Name:
        // Character code by character code, so the result does not depend
        // on the machine's language.
        return compare(a.title.toLower(), b.title.toLower());
    }
    return 0;
}

} // namespace

QString TaskOrder::name() const
{
    return QString::fromLatin1(kTexts[m_value].name);
}

QString TaskOrder::label() const
{
    return QString::fromLatin1(kTexts[m_value].label);
}

QString TaskOrder::shortLabel() const
{
    return QString::fromLatin1(kTexts[m_value].shortLabel);
}

TaskOrder TaskOrder::parse(const QString &text)
{
    for (const TaskOrder order : all())
        if (order.name() == text)
            return order;
    return Time;
}

QList<TaskOrder> TaskOrder::all()
{
    return {Time, Priority, Newest, Oldest, Name};
}

QList<TaskPtr> sortTasks(const QList<TaskPtr> &tasks, TaskOrder order)
{
    QList<TaskPtr> sorted = tasks;
    std::stable_sort(sorted.begin(), sorted.end(), [order](const TaskPtr &a, const TaskPtr &b) {
        if (a->done != b->done)
            return !a->done;
        if (const int c = byOrder(*a, *b, order))
            return c < 0;
        return byDue(*a, *b) < 0;
    });
    return sorted;
}

} // namespace zelmo
