#pragma once

#include "data/task.h"
#include "screens/tasks/fresh_tasks.h"
#include "widgets/grouped_list.h"

#include <QDateTime>
#include <QList>

#include <functional>

namespace zelmo {

class ChangeSet;
class DataStore;
class SoundService;
class TaskTile;

// Task rows in one inset card: an optional header, a task row per task in
// list order, dividers after the check circle, 16 px at each side. Rows show
// their task's stored state as it changes, and their due texts as of the
// card's clock; which tasks the card holds is the page's to decide.
class TaskGroup : public GroupedList {
    Q_OBJECT
public:
    static constexpr int inset = 16;
    static constexpr int dividerIndentPx = 52;
    static constexpr qreal radiusPx = 16;

    using Clock = std::function<QDateTime()>;

    TaskGroup(DataStore &data, SoundService &sound, const QList<TaskPtr> &tasks, const QString &header = {},
              FreshTasksPtr fresh = {}, QWidget *parent = nullptr);

    QList<TaskTile *> tiles() const { return m_tiles; }
    // The moment the rows are shown for (the data store's clock unless set);
    // they show it at once.
    void setClock(Clock clock);
    // Shows each row's due text and colour as of now: the card stays while
    // the page builds again.
    void showNow();

private:
    void update(const ChangeSet &changes);

    DataStore &m_data;
    Clock m_clock;
    QList<TaskTile *> m_tiles;
};

} // namespace zelmo
