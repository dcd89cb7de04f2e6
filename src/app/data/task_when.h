#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace zelmo {

// A task's due time and reminder choice while it is being edited (task
// editor, bulk entry, the day and time chips). Each chip makes a new value
// from the old one; the rules also decide when the reminder switches itself
// on or off. A due time of 23:59 means all day on that date. Rules that
// depend on the present take it as `now`.
class TaskWhen {
public:
    TaskWhen() = default;
    explicit TaskWhen(std::optional<QDateTime> due, bool remind = false) : m_due(std::move(due)), m_remind(remind) {}

    const std::optional<QDateTime> &due() const { return m_due; }
    bool remind() const { return m_remind; }

    // 23:59 on any date (seconds are not looked at).
    static bool isAllDay(const QDateTime &time);
    // The date at 23:59, local time.
    static QDateTime endOf(const QDate &day);
    static QDateTime endOf(const QDateTime &day) { return endOf(day.toLocalTime().date()); }

    // There is a due time and it is not all day.
    bool hasTime() const;

    // The same date, all day, without a reminder; bulk entry carries the day
    // of one line over to the next with it.
    TaskWhen nextLine() const;
    // Another date: keeps the time of day while that stays ahead of now,
    // else all day without a reminder. No date clears the due time.
    TaskWhen withDay(const std::optional<QDate> &day, const QDateTime &now) const;
    // A time of day on the due date, else today, else tomorrow, whichever
    // is the first after now; always with a reminder.
    TaskWhen withTime(int hour, int minute, const QDateTime &now) const;
    // Switches the reminder; switching it on without a time of day picks
    // 09:00, or an hour from now when that has passed.
    TaskWhen withRemind(bool on, const QDateTime &now) const;

    bool operator==(const TaskWhen &other) const = default;

private:
    std::optional<QDateTime> m_due;
    bool m_remind = false;
};

} // namespace zelmo
