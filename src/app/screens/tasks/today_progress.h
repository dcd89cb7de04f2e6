#pragma once

#include "screens/tasks/day_score.h"
#include "screens/home/home_page.h"
#include "screens/tasks/progress_item.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>

namespace zelmo {

class DataStore;
class HabitStore;
class JournalStore;
class Look;
class SettingsService;

// What the Today page's progress card shows, read from the stores at a
// moment: a row per kind of plan and the scores of the last seven days. The
// tasks are read in one pass, by the local date of their due times.
class TodayProgress {
public:
    TodayProgress(DataStore &data, HabitStore &habits, JournalStore &journal, SettingsService &settings)
        : m_data(data), m_habits(habits), m_journal(journal), m_settings(settings)
    {
    }

    // Tasks, habits and, once the journal is set up, the journal; a row's
    // tap opens its page.
    QList<ProgressItem> items(const QDateTime &now, const Look &look, const std::function<void(HomePage)> &open) const;
    // The seven days ending today, oldest first.
    QList<DayScore> scores(const QDateTime &now) const;

private:
    struct DayTasks {
        int total = 0;
        int done = 0;
    };
    // Tasks due on each of the seven days ending today, and the open ones
    // due before now.
    QHash<QDate, DayTasks> tasksByDay(const QDateTime &now, int *overdue) const;
    bool wroteOn(const QDate &day) const;

    DataStore &m_data;
    HabitStore &m_habits;
    JournalStore &m_journal;
    SettingsService &m_settings;
};

} // namespace zelmo
