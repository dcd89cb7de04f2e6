/*
 * Caches TaskMoments under each record's address: update fills the cache, and of looks there
 * first, computing the moments without storing them on a miss.
 */
#include "screens/tasks/task_times.h"

namespace zelmo {

void TaskTimes::update(const QList<TaskPtr> &tasks)
{
    for (const TaskPtr &task : tasks) {
        if (!m_kept.contains(task.get()))
            m_kept.insert(task.get(), Kept{task, TaskMoments::of(*task)});
    }
    // Replaced records are let go now and then, not at every change.
    if (m_kept.size() <= tasks.size() + slack)
        return;
    // With 100 tasks up to 164 entries may stay; the 165th brings this rebuild from the current
    // list.
    QHash<const Task *, Kept> next;
    next.reserve(tasks.size());
    for (const TaskPtr &task : tasks)
        next.insert(task.get(), m_kept.value(task.get()));
    m_kept = std::move(next);
}

TaskMoments TaskTimes::of(const Task &task) const
{
    const auto kept = m_kept.constFind(&task);
    return kept != m_kept.cend() ? kept->moments : TaskMoments::of(task);
}

MomentsOf TaskTimes::reader() const
{
    // The function holds a bare pointer to this object and must not outlive it.
    return [this](const Task &task) { return of(task); };
}

} // namespace zelmo
