/*
 * Builds a card with one tile per task and keeps the tiles in row order for tiles(); the same
 * fresh-task pointer goes to every tile.
 */
#include "screens/task_group.h"

#include "screens/task_tile.h"

namespace zelmo {

TaskGroup::TaskGroup(DataStore &data, SoundService &sound, const QList<TaskPtr> &tasks, const QString &header,
                     FreshTasksPtr fresh, QWidget *parent)
    : GroupedList(parent)
{
    setHeader(header);
    setMargin(QMargins(inset, 0, inset, 0));
    setDividerIndent(dividerIndentPx);
    setRadius(radiusPx);
    for (const TaskPtr &task : tasks) {
        auto *tile = new TaskTile(data, sound, task, fresh);
        m_tiles.append(tile);
        addRow(tile);
    }
}

} // namespace zelmo
