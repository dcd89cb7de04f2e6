#pragma once

#include "core/change_set.h"
#include "core/deletion.h"
#include "data/changed_rows.h"
#include "data/habit.h"
#include "data/habit_stats.h"
#include "data/record_list.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

namespace zelmo {

class CalendarSettings;
class DataStore;

// The habits and their day-by-day log values in memory, written through the
// data store, and the questions screens, the dashboard and reminders ask of
// them: what is due today, what is done on a day, streaks and rates.
// "Today" is the local date of the data store's clock; weeks begin on the
// settings' week start. Every write goes to the database first; the habits
// and logs change only once it has succeeded.
class HabitStore : public QObject {
    Q_OBJECT
public:
    // Registers load() as a reload hook of the data store, and hooks that
    // read changed rows of habits and logs back in place.
    HabitStore(DataStore &data, CalendarSettings &settings, QObject *parent = nullptr);

    // Re-reads the habits (oldest first) and their log values. A row that
    // cannot be read is skipped and logged.
    QCoro::Task<> load();
    // Puts the habit in place of the one with its id, or appends it.
    QCoro::Task<> save(Habit habit);
    // Deletes the habit and its log; undo brings back both as they were.
    QCoro::Task<DeletionPtr> deleteHabit(HabitPtr habit);
    // A value of 0 or less clears the day.
    QCoro::Task<> setValue(HabitPtr habit, QDate day, int value);
    // Clears a done day; completes any other (a "count" habit to its target).
    // Ignored while a value of that day is still being written: a second tap
    // would read the day as it was before the first.
    QCoro::Task<> toggle(HabitPtr habit, QDate day);
    // Whether a value of the habit's day is being written now.
    bool isWriting(const QString &habitId, const QDate &day) const;

    // Every habit, archived ones too, oldest first (saved new ones at the end).
    const QList<HabitPtr> &habits() const { return m_habits.items(); }
    // Habit id to its log values.
    const QHash<QString, HabitLog> &logs() const { return m_logs; }

    int valueOn(const Habit &habit, const QDate &day) const;
    bool doneOn(const Habit &habit, const QDate &day) const;
    bool scheduledOn(const Habit &habit, const QDate &day) const { return habit.scheduledOn(day); }
    QDate startDay(const Habit &habit) const;

    QList<HabitPtr> active() const;
    QList<HabitPtr> dueToday() const;
    int doneTodayCount() const;
    // The share (0 to 1) of the active habits scheduled and started on the
    // day that are done on it; 0 when there is none.
    double dayProgress(const QDate &day) const;
    int weekStart() const;
    // Done days of this week so far (of its seven days).
    int doneThisWeek(const Habit &habit) const;

    HabitStats statsFor(const Habit &habit) const;
    // The mean completion rate of the active habits over the last days,
    // today included; 0 with no active habit.
    double overallRate(int days) const;

Q_SIGNALS:
    void changed();
    // The habits changed, by id (a change of a habit's log updates the
    // habit), just before changed(); everything after a load.
    void habitsChanged(const ChangeSet &changes);

private:
    // Read changed rows of the habits and of their logs back in place.
    QCoro::Task<> readBackHabits(ChangedRows rows);
    QCoro::Task<> readBackLogs(ChangedRows rows);
    QDate today() const;
    const HabitLog &logOf(const Habit &habit) const;
    void announce(const ChangeSet &changes);

    DataStore &m_data;
    CalendarSettings &m_settings;
    RecordList<Habit> m_habits;
    QHash<QString, HabitLog> m_logs;
    // "<habit id> <day key>" of the values on their way to the database.
    QSet<QString> m_writing;
};

} // namespace zelmo
