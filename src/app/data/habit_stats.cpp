/*
 * Works out a habit's streaks, completion rates and weekly counts from its log. HabitDays first
 * lays the done and scheduled days out as running counts, and the streak and rate helpers then ask
 * it for ranges of days. HabitStats::of() builds that table once and fills all figures from it.
 * "times" habits are measured in weeks against a weekly goal, the others by their scheduled days.
 * Days are handled as Julian day numbers, so that ranges are plain arithmetic.
 */
#include "data/habit_stats.h"

#include "core/day_keys.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace zelmo {

namespace {

// One habit's done days laid out day by day from its start up to the end of
// the current week, with running counts, so that every streak step and every
// rate is a lookup.
class HabitDays {
public:
    HabitDays(const Habit &habit, const HabitLog &log, const QDate &today, int weekStart) : m_habit(habit)
    {
        const qint64 todayJd = today.toJulianDay();
        // The table starts at the creation day, or today if that is unknown, and is moved back
        // below if the log holds an earlier day.
        m_start = todayJd;
        if (habit.created.isValid())
            m_start = habit.created.date().toJulianDay();
        m_logged.reserve(log.size());
        for (auto it = log.cbegin(); it != log.cend(); ++it) {
            const QDate date = it.day();
            m_logged.push_back({date.toJulianDay(), it.value()});
            m_start = std::min(m_start, date.toJulianDay());
        }
        const qint64 weekEnd = HabitStats::weekOf(today, weekStart).toJulianDay() + 6;
        // The table runs past today to the week's end, so that values already logged for the
        // coming days count in this week's total.
        const qint64 last = std::max(todayJd, weekEnd);
        // A habit created after the week's end gives an empty table, and every count over it is 0.
        const qint64 size = std::max<qint64>(0, last - m_start + 1);
        std::vector<char> done(size_t(size), 0);
        // Days beyond the table are left out here but stay in m_logged, from which the totals and
        // weekday counts are taken.
        for (const auto &[jd, value] : m_logged)
            if (jd >= m_start && jd <= last && habit.isDone(value))
                done[size_t(jd - m_start)] = 1;
        // m_done[i] counts the done days before day start + i.
        m_done.assign(size_t(size) + 1, 0);
        m_scheduled.assign(size_t(size) + 1, 0);
        m_doneScheduled.assign(size_t(size) + 1, 0);
        for (qint64 i = 0; i < size; ++i) {
            const bool scheduled = habit.scheduledOn(QDate::fromJulianDay(m_start + i));
            m_done[size_t(i + 1)] = m_done[size_t(i)] + done[size_t(i)];
            m_scheduled[size_t(i + 1)] = m_scheduled[size_t(i)] + (scheduled ? 1 : 0);
            m_doneScheduled[size_t(i + 1)] = m_doneScheduled[size_t(i)] + (scheduled && done[size_t(i)] ? 1 : 0);
        }
    }

    qint64 start() const { return m_start; }
    const std::vector<std::pair<qint64, int>> &logged() const { return m_logged; }

    bool done(qint64 jd) const { return doneBetween(jd, jd) > 0; }
    bool scheduled(qint64 jd) const { return m_habit.scheduledOn(QDate::fromJulianDay(jd)); }

    // Counts over the days from a to b, both included; days outside the
    // table have nothing done and nothing scheduled.
    int doneBetween(qint64 a, qint64 b) const { return between(m_done, a, b); }
    int scheduledBetween(qint64 a, qint64 b) const { return between(m_scheduled, a, b); }
    int doneScheduledBetween(qint64 a, qint64 b) const { return between(m_doneScheduled, a, b); }

private:
    // Subtracts two running counts after cutting the range to the table. With a start of 100, the
    // range 98 to 102 becomes indexes 0 to 2, and the result is running[3] - running[0].
    int between(const std::vector<int> &running, qint64 a, qint64 b) const
    {
        const qint64 size = qint64(running.size()) - 1;
        const qint64 from = std::max<qint64>(a - m_start, 0);
        const qint64 to = std::min<qint64>(b - m_start, size - 1);
        if (to < from)
            return 0;
        return running[size_t(to + 1)] - running[size_t(from)];
    }

    // Only a reference, so the habit must outlive this object.
    const Habit &m_habit;
    qint64 m_start = 0;
    std::vector<std::pair<qint64, int>> m_logged;
    std::vector<int> m_done;
    std::vector<int> m_scheduled;
    std::vector<int> m_doneScheduled;
};

// The share of expected days that were done, from 0 to 1. The range is cut to the table's start
// and to today; an empty range gives 0.
double rateOf(const Habit &habit, const HabitDays &days, qint64 from, qint64 to, qint64 today)
{
    const qint64 begin = std::max(from, days.start());
    qint64 end = std::min(to, today);
    // Today is left out until it is done, so an unfinished day does not lower the rate.
    if (end == today && !days.done(today))
        end = today - 1;
    if (end < begin)
        return 0;
    const qint64 n = end - begin + 1;
    if (habit.freq == QLatin1String("times")) {
        // The weekly goal is spread over the days: 3 times a week over 14 days expects 6, so 4
        // done days give about 0.67. The clamp keeps 8 done days at 1.
        const double expected = double(n) * habit.timesPerWeek / 7.0;
        if (!(expected > 0))
            return 0;
        return std::clamp(days.doneBetween(begin, end) / expected, 0.0, 1.0);
    }
    const int scheduled = days.scheduledBetween(begin, end);
    // Days done off schedule count neither for nor against the rate, and a range without scheduled
    // days gives 0 instead of dividing by zero.
    return scheduled == 0 ? 0 : double(days.doneScheduledBetween(begin, end)) / scheduled;
}

// Counts runs of weeks whose done days reach the weekly goal. Both loops step by 7 from a week's
// first day, so thisWeek and weekStart must belong together.
void weekStreaks(const Habit &habit, const HabitDays &days, qint64 thisWeek, int weekStart, HabitStats &stats)
{
    const qint64 firstWeek = HabitStats::weekOf(QDate::fromJulianDay(days.start()), weekStart).toJulianDay();
    // With a goal of 0 every week is met, even before the table begins, so the loop below needs
    // its firstWeek bound to end.
    auto met = [&](qint64 week) { return days.doneBetween(week, week + 6) >= habit.timesPerWeek; };
    // A week still running never breaks the streak.
    for (qint64 week = met(thisWeek) ? thisWeek : thisWeek - 7; week >= firstWeek && met(week); week -= 7)
        ++stats.currentStreak;
    int run = 0;
    // An unmet current week resets only the run; the best streak has already been recorded by
    // then.
    for (qint64 week = firstWeek; week <= thisWeek; week += 7) {
        run = met(week) ? run + 1 : 0;
        stats.bestStreak = std::max(stats.bestStreak, run);
    }
}

void dayStreaks(const HabitDays &days, qint64 today, HabitStats &stats)
{
    // A day still running never breaks the streak.
    const qint64 from = days.scheduled(today) && !days.done(today) ? today - 1 : today;
    // Walks back to the first scheduled day that was missed. Unscheduled days are passed over: for
    // a Monday to Friday habit done on Thursday, Friday and Monday, the streak on Monday is 3.
    for (qint64 day = from; day >= days.start(); --day) {
        if (!days.scheduled(day))
            continue;
        if (!days.done(day))
            break;
        ++stats.currentStreak;
    }
    int run = 0;
    for (qint64 day = days.start(); day <= today; ++day) {
        if (!days.scheduled(day))
            continue;
        run = days.done(day) ? run + 1 : 0;
        stats.bestStreak = std::max(stats.bestStreak, run);
    }
}

} // namespace

QDate HabitStats::weekOf(const QDate &day, int weekStart)
{
    const int first = std::clamp(weekStart, 1, 7);
    // Steps back to the latest day that starts a week. For a Wednesday (3) and weeks starting on
    // Sunday (7), (3 + 7 - 7) % 7 = 3 days back; starting on Monday (1) it is 2.
    return day.addDays(-((day.dayOfWeek() + 7 - first) % 7));
}

// The earlier of the creation day and the first logged day; the result is an invalid date if there
// is neither.
QDate HabitStats::startDay(const Habit &habit, const HabitLog &log)
{
    QDate start = habit.created.date();
    // The log walks its days in date order: the first is the earliest.
    if (!log.isEmpty()) {
        const QDate first = log.cbegin().day();
        if (!start.isValid() || first < start)
            start = first;
    }
    return start;
}

int HabitStats::doneInWeek(const Habit &habit, const HabitLog &log, const QDate &firstDay)
{
    int count = 0;
    // A day without a log entry is judged as the value 0.
    for (int i = 0; i < 7; ++i)
        if (habit.isDone(log.value(firstDay.addDays(i), 0)))
            ++count;
    return count;
}

double HabitStats::rate(const Habit &habit, const HabitLog &log, const QDate &from, const QDate &to, const QDate &today)
{
    // The week start only moves the end of the table, which reaches today in any case, and
    // rateOf() counts no later day, so 1 serves for all callers.
    const HabitDays days(habit, log, today, 1);
    return rateOf(habit, days, from.toJulianDay(), to.toJulianDay(), today.toJulianDay());
}

HabitStats HabitStats::of(const Habit &habit, const HabitLog &log, const QDate &today, int weekStart)
{
    const HabitDays days(habit, log, today, weekStart);
    const qint64 todayJd = today.toJulianDay();
    const qint64 thisWeek = weekOf(today, weekStart).toJulianDay();
    HabitStats stats;
    if (habit.freq == QLatin1String("times")) {
        stats.streakUnit = QStringLiteral("weeks");
        weekStreaks(habit, days, thisWeek, weekStart, stats);
    } else {
        dayStreaks(days, todayJd, stats);
    }
    // Reads the log itself, not the table, so done days after the current week are counted here
    // too.
    for (const auto &[jd, value] : days.logged()) {
        if (!habit.isDone(value))
            continue;
        ++stats.doneDays;
        ++stats.byWeekday[QDate::fromJulianDay(jd).dayOfWeek() - 1];
    }
    // Oldest first: slot 0 is the week seven weeks ago and slot 7 the current one.
    for (int k = 7; k >= 0; --k) {
        const qint64 week = thisWeek - 7 * k;
        stats.recentWeeks[7 - k] = days.doneBetween(week, week + 6);
    }
    // The windows include today, hence 6, 29 and 364 days back for 7, 30 and 365 days; a younger
    // habit is measured only from its start.
    stats.rate7 = rateOf(habit, days, todayJd - 6, todayJd, todayJd);
    stats.rate30 = rateOf(habit, days, todayJd - 29, todayJd, todayJd);
    stats.rate365 = rateOf(habit, days, todayJd - 364, todayJd, todayJd);
    stats.rateAll = rateOf(habit, days, days.start(), todayJd, todayJd);
    return stats;
}

} // namespace zelmo
