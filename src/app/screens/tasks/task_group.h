#pragma once

#include "data/task.h"
#include "screens/tasks/fresh_tasks.h"
#include "widgets/grouped_list.h"

#include <QList>

namespace zelmo {

class ChangeSet;
class DataStore;
class SoundService;
class TaskTile;

// Task rows in one inset card: an optional header, a task row per task in
// list order, dividers after the check circle, 16 px at each side. Rows show
// their task's stored state as it changes; which tasks the card holds is the
// page's to decide.
class TaskGroup : public GroupedList {
    Q_OBJECT
public:
    static constexpr int inset = 16;
    static constexpr int dividerIndentPx = 52;
    static constexpr qreal radiusPx = 16;

    TaskGroup(DataStore &data, SoundService &sound, const QList<TaskPtr> &tasks, const QString &header = {},
              FreshTasksPtr fresh = {}, QWidget *parent = nullptr);

    QList<TaskTile *> tiles() const { return m_tiles; }

private:
    void update(const ChangeSet &changes);

    DataStore &m_data;
    QList<TaskTile *> m_tiles;
};

} // namespace zelmo
