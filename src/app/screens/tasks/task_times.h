#pragma once

#include "data/task.h"
#include "data/task_order.h"

#include <QHash>
#include <QList>

namespace zelmo {

// The moments of each stored task record, kept from one pass over the list
// to the next: records never change, so only new ones are read, and a page
// that filters and sorts thousands of tasks at every change reads each local
// time once.
class TaskTimes {
public:
    // Keeps the moments of these records only, reading the new ones.
    void update(const QList<TaskPtr> &tasks);
    // Read afresh for a record the last update did not hold.
    TaskMoments of(const Task &task) const;
    MomentsOf reader() const;

private:
    static constexpr qsizetype slack = 64;
    struct Kept {
        TaskPtr task; // holds the record, so its address is not reused
        TaskMoments moments;
    };
    QHash<const Task *, Kept> m_kept;
};

} // namespace zelmo
