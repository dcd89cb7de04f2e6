/*
 * Sorts tasks by done state and due time in two ways: six filters that may overlap, and six groups
 * of which a task falls into exactly one. Both compare the due time in epoch milliseconds with a
 * Day, whose midnights are worked out once from a single moment, so a pass over many tasks need
 * not work them out again. The overloads that take a QDateTime build that Day themselves and
 * forward to the ones that take it ready made.
 */
#include "screens/tasks/task_filter.h"

#include <QTimeZone>

namespace zelmo {

namespace {

// In the order of the Value enum: name() indexes this table with the value and parse() turns an
// index back into a value.
const std::array<const char *, TaskFilter::count> names = {"Open", "Today", "Upcoming", "Overdue", "Done", "All"};

bool passes(TaskFilter::Value filter, const Task &task, qint64 due, const TaskFilter::Day &day)
{
    switch (filter) {
    case TaskFilter::Open:
        return !task.done;
    case TaskFilter::Done:
        return task.done;
    case TaskFilter::All:
        return true;
    default:
        break;
    }
    // Past this point the task is open and has a due date. The due argument is not read before it,
    // which lets counts() pass 0 for a task without one.
    if (task.done || !task.due)
        return false;
    // The day starts at midnight, not at now: at 15:00 a task due at 09:00 passes both Today and
    // Overdue, one due at 18:00 passes Today alone of the two.
    if (filter == TaskFilter::Today)
        return due >= day.today && due < day.tomorrow;
    if (filter == TaskFilter::Upcoming)
        return due >= day.tomorrow;
    return due < day.now;
}

} // namespace

QString TaskFilter::name() const
{
    return QString::fromLatin1(names.at(m_value));
}

std::optional<TaskFilter> TaskFilter::parse(const QString &name)
{
    for (int i = 0; i < count; ++i) {
        // An exact match, case included: "today" gives nullopt.
        if (name == QLatin1String(names.at(i)))
            return TaskFilter(Value(i));
    }
    return std::nullopt;
}

QList<TaskFilter> TaskFilter::all()
{
    return {Open, Today, Upcoming, Overdue, Done, All};
}

QDateTime TaskFilter::midnight(const QDateTime &now, int days)
{
    // Days are added to the date rather than 24 hours to the time, which would miss midnight when
    // the clocks change.
    const QDate day = now.date().addDays(days);
    // The time spec alone does not say which zone, so a zoned time hands its zone on.
    if (now.timeSpec() == Qt::TimeZone)
        return day.startOfDay(now.timeZone());
    return day.startOfDay(now.timeSpec());
}

TaskFilter::Day::Day(const QDateTime &now)
    : now(now.toMSecsSinceEpoch()),
      today(midnight(now, 0).toMSecsSinceEpoch()),
      tomorrow(midnight(now, 1).toMSecsSinceEpoch()),
      afterTomorrow(midnight(now, 2).toMSecsSinceEpoch())
{
}

bool TaskFilter::passes(const Task &task, const QDateTime &now) const
{
    return passes(task, TaskMoments::of(task), Day(now));
}

bool TaskFilter::passes(const Task &task, const TaskMoments &moments, const Day &day) const
{
    return zelmo::passes(m_value, task, moments.due, day);
}

QString TaskFilter::bucket(const Task &task, const QDateTime &now)
{
    return bucket(task, TaskMoments::of(task), Day(now));
}

QString TaskFilter::bucket(const Task &task, const TaskMoments &moments, const Day &day)
{
    // The order of the tests decides the group. A task due at 09:00 is Overdue at 15:00 though it
    // is due today, and a done one is Done however late it was.
    if (task.done)
        return QStringLiteral("Done");
    if (!task.due)
        return QStringLiteral("No date");
    if (moments.due < day.now)
        return QStringLiteral("Overdue");
    if (moments.due < day.tomorrow)
        return QStringLiteral("Today");
    if (moments.due < day.afterTomorrow)
        return QStringLiteral("Tomorrow");
    return QStringLiteral("Later");
}

QStringList TaskFilter::buckets()
{
    return {QStringLiteral("Overdue"), QStringLiteral("Today"),   QStringLiteral("Tomorrow"),
            QStringLiteral("Later"),   QStringLiteral("No date"), QStringLiteral("Done")};
}

std::array<int, TaskFilter::count> TaskFilter::counts(const QList<TaskPtr> &tasks, const QDateTime &now)
{
    return counts(tasks, Day(now), &TaskMoments::of);
}

std::array<int, TaskFilter::count> TaskFilter::counts(const QList<TaskPtr> &tasks, const Day &day,
                                                      const MomentsOf &moments)
{
    std::array<int, count> result{};
    for (const TaskPtr &task : tasks) {
        const qint64 due = task->due ? moments(*task).due : 0;
        // The filters overlap, so the counts do not add up to the size of the list; Open and Done
        // together do, and equal All.
        for (int i = 0; i < count; ++i)
            result[i] += zelmo::passes(Value(i), *task, due, day) ? 1 : 0;
    }
    return result;
}

QString TaskFilter::todaySentence(int today)
{
    return today > 0 ? QStringLiteral("%1 to do today.").arg(today) : QStringLiteral("Nothing due today.");
}

QString TaskFilter::overdueSentence(int overdue)
{
    // The leading space lets this follow todaySentence() directly: "3 to do today. One is
    // overdue."
    if (overdue == 1)
        return QStringLiteral(" One is overdue.");
    if (overdue > 1)
        return QStringLiteral(" %1 are overdue.").arg(overdue);
    return {};
}

} // namespace zelmo
