/*
 * Works out a task's due time and reminder as the user edits them, returning a new value from each
 * step instead of changing the old one. Dates and times of day are read in local time, and a
 * moment equal to now counts as already past.
 */
#include "data/task_when.h"

#include "core/format_error.h"
#include "core/local_time.h"

namespace zelmo {

namespace {

QDate localDate(const QDateTime &time)
{
    return time.toLocalTime().date();
}

} // namespace

bool TaskWhen::isAllDay(const QDateTime &time)
{
    const QTime local = time.toLocalTime().time();
    return local.hour() == 23 && local.minute() == 59;
}

QDateTime TaskWhen::endOf(const QDate &day)
{
    return localDateTime(day, QTime(23, 59));
}

bool TaskWhen::hasTime() const
{
    return m_due && !isAllDay(*m_due);
}

TaskWhen TaskWhen::nextLine() const
{
    if (!m_due)
        return TaskWhen();
    return TaskWhen(endOf(*m_due), false);
}

TaskWhen TaskWhen::withDay(const std::optional<QDate> &day, const QDateTime &now) const
{
    if (!day)
        return TaskWhen();
    if (hasTime()) {
        const QTime time = m_due->toLocalTime().time();
        // With 15:00 set, moving to today at 16:00 finds 15:00 gone and falls through to all day
        // without a reminder.
        const QDateTime candidate = localDateTime(*day, QTime(time.hour(), time.minute()));
        if (candidate > now)
            return TaskWhen(candidate, m_remind);
    }
    return TaskWhen(endOf(*day), false);
}

TaskWhen TaskWhen::withTime(int hour, int minute, const QDateTime &now) const
{
    const QTime time(hour, minute);
    if (!time.isValid())
        throw FormatError(QStringLiteral("%1:%2 is not a time of day").arg(hour).arg(minute));
    const QDate today = localDate(now);
    // Three tries, the due date, today and tomorrow: for 10:00 with a due date of the 3rd and now
    // the 5th at 14:00, the result is the 6th at 10:00.
    QDateTime t = localDateTime(m_due ? localDate(*m_due) : today, time);
    if (!(t > now))
        t = localDateTime(today, time);
    if (!(t > now))
        t = localDateTime(today.addDays(1), time);
    return TaskWhen(t, true);
}

TaskWhen TaskWhen::withRemind(bool on, const QDateTime &now) const
{
    if (!on)
        return TaskWhen(m_due, false);
    if (hasTime())
        return TaskWhen(m_due, true);
    QDateTime t = localDateTime(m_due ? localDate(*m_due) : localDate(now), QTime(9, 0));
    if (!(t > now)) {
        // Counted back from the moment itself, not rebuilt from its wall-clock
        // time, which names two moments in the hour the clocks go back.
        const QTime wall = now.toLocalTime().time();
        // Seconds are dropped before the hour is added: 10:20:30 gives 11:20:00.
        t = now.addMSecs(-(wall.second() * 1000 + wall.msec())).addSecs(3600);
    }
    return TaskWhen(t, true);
}

} // namespace zelmo
