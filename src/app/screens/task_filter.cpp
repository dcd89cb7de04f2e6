/*
 * Decides which tasks a filter lets through and names the bucket a task is listed under. Filters
 * may overlap, so one task can count in several of them, while bucket() gives exactly one answer.
 * Both compare due times with local midnights derived from the moment the caller passes in;
 * nothing here reads the clock.
 */
#include "screens/task_filter.h"

#include <QTimeZone>

namespace zelmo {

namespace {

// Indexed by the filter's value, so the order has to match the enum; name() and parse() both read
// it.
const std::array<const char *, TaskFilter::count> names = {"Open", "Today", "Upcoming", "Overdue", "Done", "All"};

// The day boundaries of one moment, read once per pass.
struct Edges {
    explicit Edges(const QDateTime &now)
        : now(now),
          today(TaskFilter::midnight(now, 0)),
          tomorrow(TaskFilter::midnight(now, 1)),
          afterTomorrow(TaskFilter::midnight(now, 2))
    {
    }
    QDateTime now;
    QDateTime today;
    QDateTime tomorrow;
    QDateTime afterTomorrow;
};

bool passes(TaskFilter::Value filter, const Task &task, const Edges &edges)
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
    // The three filters left are about dates, so done and undated tasks drop out here and the due
    // can be read below.
    if (task.done || !task.due)
        return false;
    const QDateTime &due = *task.due;
    // Today covers the whole day: at 12:00 an open task due at 09:00 passes both this and Overdue.
    if (filter == TaskFilter::Today)
        return due >= edges.today && due < edges.tomorrow;
    if (filter == TaskFilter::Upcoming)
        return due >= edges.tomorrow;
    return due < edges.now;
}

} // namespace

QString TaskFilter::name() const
{
    return QString::fromLatin1(names.at(m_value));
}

std::optional<TaskFilter> TaskFilter::parse(const QString &name)
{
    for (int i = 0; i < count; ++i) {
        // The match is exact, including case; other text gives no filter.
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
    // startOfDay() gives the first moment that exists, also on days when a clock change skips
    // 00:00.
    const QDate day = now.date().addDays(days);
    // The time spec alone does not say which zone is meant, so the zone itself is passed on.
    if (now.timeSpec() == Qt::TimeZone)
        return day.startOfDay(now.timeZone());
    return day.startOfDay(now.timeSpec());
}

bool TaskFilter::passes(const Task &task, const QDateTime &now) const
{
    return zelmo::passes(m_value, task, Edges(now));
}

QString TaskFilter::bucket(const Task &task, const QDateTime &now)
{
    if (task.done)
        return QStringLiteral("Done");
    if (!task.due)
        return QStringLiteral("No date");
    // The tests run from earliest to latest and the first match wins: at 12:00 a task due today at
    // 09:00 is "Overdue", not "Today".
    if (*task.due < now)
        return QStringLiteral("Overdue");
    if (*task.due < midnight(now, 1))
        return QStringLiteral("Today");
    if (*task.due < midnight(now, 2))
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
    // The midnights are worked out once for the whole list, not per task and filter.
    const Edges edges(now);
    std::array<int, count> result{};
    for (const TaskPtr &task : tasks) {
        for (int i = 0; i < count; ++i)
            result[i] += zelmo::passes(Value(i), *task, edges) ? 1 : 0;
    }
    return result;
}

QString TaskFilter::todaySentence(int today)
{
    return today > 0 ? QStringLiteral("%1 to do today.").arg(today) : QStringLiteral("Nothing due today.");
}

QString TaskFilter::overdueSentence(int overdue)
{
    // The leading space lets this follow todaySentence() directly, as in "2 to do today. One is
    // overdue."; with none overdue it adds nothing.
    if (overdue == 1)
        return QStringLiteral(" One is overdue.");
    if (overdue > 1)
        return QStringLiteral(" %1 are overdue.").arg(overdue);
    return {};
}

} // namespace zelmo
