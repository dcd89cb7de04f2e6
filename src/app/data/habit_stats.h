#pragma once

#include "data/habit.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zelmo {

// Streaks and completion rates of one habit, worked out from its log values
// as of a given day. Nothing here is stored: every call recomputes.
//
// Days are local calendar days (QDate), so a day made shorter or longer by a
// daylight-saving change still counts as one day. Weeks begin on weekStart
// (1 = Monday ... 7 = Sunday).
struct HabitStats {
    // Days, or weeks for a "times" habit.
    int currentStreak = 0;
    int bestStreak = 0;
    // Logged days that reach the done threshold, over all time.
    int doneDays = 0;
    QString streakUnit = QStringLiteral("days");
    // Over the last 7, 30 and 365 days including today, and since the start.
    double rate7 = 0;
    double rate30 = 0;
    double rate365 = 0;
    double rateAll = 0;
    // Done logged days per weekday, Monday first.
    QList<int> byWeekday = QList<int>(7, 0);
    // Done days in each of the last eight weeks, oldest first, this week last.
    QList<int> recentWeeks = QList<int>(8, 0);

    static HabitStats of(const Habit &habit, const HabitLog &log, const QDate &today, int weekStart);

    // The completion rate (0 to 1) from one day to another, both included.
    // Today counts only once it is done; days before the start do not count.
    static double rate(const Habit &habit, const HabitLog &log, const QDate &from, const QDate &to, const QDate &today);

    // The earlier of the creation day and the earliest logged day.
    static QDate startDay(const Habit &habit, const HabitLog &log);
    // On how many of the seven days from firstDay the habit is done.
    static int doneInWeek(const Habit &habit, const HabitLog &log, const QDate &firstDay);
    // The first day of the week that holds the day.
    static QDate weekOf(const QDate &day, int weekStart);
};

} // namespace zelmo
