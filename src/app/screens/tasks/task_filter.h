#pragma once

#include "data/task.h"
#include "data/task_order.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace zelmo {

// The filters of the tasks page and the groups its time-ordered list falls
// into. Day boundaries are calendar midnights in the zone of `now`, so a day
// with a clock change is 23 or 25 hours long.
class TaskFilter {
public:
    enum Value { Open, Today, Upcoming, Overdue, Done, All };
    static constexpr int count = 6;

    constexpr TaskFilter(Value value = Open) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "Open", "Today", "Upcoming", "Overdue", "Done", "All".
    QString name() const;
    // The filter of that name; none for any other text.
    static std::optional<TaskFilter> parse(const QString &name);
    static QList<TaskFilter> all();

    // The day boundaries of one moment as milliseconds since the epoch,
    // read once for a pass over many tasks.
    struct Day {
        explicit Day(const QDateTime &now);
        qint64 now;
        qint64 today;
        qint64 tomorrow;
        qint64 afterTomorrow;
    };

    bool passes(const Task &task, const QDateTime &now) const;
    bool passes(const Task &task, const TaskMoments &moments, const Day &day) const;

    // The group of a task: "Done", "No date", "Overdue", "Today", "Tomorrow"
    // or "Later", the first that holds.
    static QString bucket(const Task &task, const QDateTime &now);
    static QString bucket(const Task &task, const TaskMoments &moments, const Day &day);
    // The groups in the order the list shows them.
    static QStringList buckets();

    // How many tasks pass each filter, in one pass over the list.
    static std::array<int, count> counts(const QList<TaskPtr> &tasks, const QDateTime &now);
    static std::array<int, count> counts(const QList<TaskPtr> &tasks, const Day &day, const MomentsOf &moments);
    // "<n> to do today." or "Nothing due today.", and the overdue sentence
    // (empty when nothing is overdue).
    static QString todaySentence(int today);
    static QString overdueSentence(int overdue);

    // 00:00 of the day `days` after now's date, in now's zone.
    static QDateTime midnight(const QDateTime &now, int days);

private:
    Value m_value;
};

} // namespace zelmo
