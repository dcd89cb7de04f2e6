#pragma once

#include "data/task.h"
#include "screens/fresh_tasks.h"
#include "widgets/grouped_list.h"

#include <QList>

namespace zelmo {

class DataStore;
class SoundService;
class TaskTile;

// Task rows in one inset card: an optional header, a task row per task in
// list order, dividers after the check circle, 16 px at each side.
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
    QList<TaskTile *> m_tiles;
};

} // namespace zelmo
