/*
 * Sorts task lists and names the orders they can take. sortTasks() first gathers what the
 * comparisons need into one Keyed per task, then sorts these by done state, by the chosen order
 * and by due time, and returns the pointers in their new sequence. The comparisons share one
 * convention, a negative result when a goes first, and a tie passes on to the next criterion.
 */
#include "data/task_order.h"

#include <algorithm>
#include <vector>

namespace zelmo {

namespace {

struct OrderText {
    const char *name;
    const char *label;
    const char *shortLabel;
};

// Indexed by TaskOrder::Value, so the entries must stand in the enum's sequence: Newest is 2 and
// finds "newest".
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

// A task with what the orders compare, read once before sorting.
struct Keyed {
    TaskPtr task;
    TaskMoments moments;
    int rank;
    QString lowerTitle;
};

int byDue(const Keyed &a, const Keyed &b)
{
    // Presence is asked of the task, since the moment 0 stands for no due time but is also a real
    // time.
    const bool aDue = a.task->due.has_value();
    if (aDue != b.task->due.has_value())
        return aDue ? -1 : 1;
    if (aDue) {
        if (const int c = compare(a.moments.due, b.moments.due))
            return c;
    }
    // Swapped arguments put the higher rank first: ranks 3 for a and 1 for b give compare(1, 3),
    // which is -1.
    if (const int c = compare(b.rank, a.rank))
        return c;
    return compare(a.moments.created, b.moments.created);
}

int byOrder(const Keyed &a, const Keyed &b, TaskOrder order)
{
    switch (order) {
    case TaskOrder::Time:
        // No criterion of its own: the tie sends each pair to byDue().
        return 0;
    case TaskOrder::Priority:
        return compare(b.rank, a.rank);
    case TaskOrder::Newest:
        return compare(b.moments.created, a.moments.created);
    case TaskOrder::Oldest:
        return compare(a.moments.created, b.moments.created);
    case TaskOrder::Name:
        // Character code by character code, so the result does not depend
        // on the machine's language.
        return compare(a.lowerTitle, b.lowerTitle);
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

TaskMoments TaskMoments::of(const Task &task)
{
    return {task.due ? task.due->toMSecsSinceEpoch() : 0, task.created.toMSecsSinceEpoch()};
}

QList<TaskPtr> sortTasks(const QList<TaskPtr> &tasks, TaskOrder order)
{
    return sortTasks(tasks, order, &TaskMoments::of);
}

QList<TaskPtr> sortTasks(const QList<TaskPtr> &tasks, TaskOrder order, const MomentsOf &moments)
{
    std::vector<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (const TaskPtr &task : tasks) {
        // Lower-casing costs a new string per task, so the other orders leave the title empty.
        keyed.push_back({task, moments(*task), Task::priorityRank(task->priority),
                         order == TaskOrder::Name ? task->title.toLower() : QString()});
    }
    // Being stable, the sort leaves tasks that tie on everything in the sequence they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const Keyed &a, const Keyed &b) {
        if (a.task->done != b.task->done)
            return !a.task->done;
        if (const int c = byOrder(a, b, order))
            return c < 0;
        return byDue(a, b) < 0;
    });
    QList<TaskPtr> sorted;
    sorted.reserve(tasks.size());
    for (Keyed &k : keyed)
        sorted.append(std::move(k.task));
    return sorted;
}

} // namespace zelmo
