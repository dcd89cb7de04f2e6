/*
 * Builds a card with one tile for each task it is given and keeps those tiles up to date in place.
 * A change in the store puts the new record into the tiles it touches, and a new clock shows all
 * tiles for its moment; neither adds or removes a row.
 */
#include "screens/tasks/task_group.h"

#include "core/change_set.h"
#include "data/data_store.h"
#include "screens/tasks/task_tile.h"

namespace zelmo {

TaskGroup::TaskGroup(DataStore &data, SoundService &sound, const QList<TaskPtr> &tasks, const QString &header,
                     FreshTasksPtr fresh, QWidget *parent)
    : GroupedList(parent), m_data(data), m_clock([&data] { return data.clock().now(); })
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
    connect(&data, &DataStore::tasksChanged, this, &TaskGroup::update);
}

void TaskGroup::setClock(Clock clock)
{
    m_clock = std::move(clock);
    showNow();
}

void TaskGroup::showNow()
{
    const QDateTime now = m_clock();
    for (TaskTile *tile : std::as_const(m_tiles))
        tile->showAt(now);
}

void TaskGroup::update(const ChangeSet &changes)
{
    for (TaskTile *tile : std::as_const(m_tiles)) {
        if (!changes.touches(tile->task()->id))
            continue;
        // The store's list is searched by id, since a change arrives as another record. A task no
        // longer in the list finds no match, and its tile keeps the record it had.
        for (const TaskPtr &task : m_data.tasks()) {
            if (task->id == tile->task()->id) {
                tile->setTask(task, m_clock());
                break;
            }
        }
    }
}

} // namespace zelmo
