/*
 * Checks the streaks, completion rates and counts worked out from a habit and its log. Small
 * builders turn a Spec and lists of day offsets into a Habit and a HabitLog, so each case reads
 * relative to the today it is given. Two tables of cases feed HabitStats::of and compare its
 * results, and the remaining tests check weekday counts, week starts and start days on dates that
 * can be followed by hand.
 */
#include "core/day_keys.h"
#include "data/habit_stats.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace zelmo {

namespace {

// Saturday 14 March 2026 unless a case says otherwise.
const QDate kSaturday(2026, 3, 14);

// Cases fill the fields by position and take the defaults for the rest. weekdays holds one bit for
// each day: 31 = 1 + 2 + 4 + 8 + 16 sets the five of Monday to Friday, and 127 sets all seven.
struct Spec {
    const char *freq = "daily";
    int weekdays = 127;
    int times = 3;
    int target = 1;
    int createdDaysAgo = 400;
};

Habit habitOf(const Spec &spec, const QDate &today)
{
    Habit habit(QStringLiteral("h"), QStringLiteral("Habit"));
    habit.freq = QLatin1String(spec.freq);
    habit.weekdays = spec.weekdays;
    habit.timesPerWeek = spec.times;
    // A target of 1 leaves the habit's type as the constructor set it; only a higher one makes it
    // a count.
    if (spec.target > 1) {
        habit.type = QStringLiteral("count");
        habit.target = spec.target;
    }
    // The evening hour must not matter: a habit created today at 20:15 still has the whole of
    // today as its first day.
    habit.created = QDateTime(today.addDays(-spec.createdDaysAgo), QTime(20, 15));
    return habit;
}

// Days done, as offsets from today (0 today, 1 yesterday ...), all at value v.
HabitLog logOf(const QDate &today, std::initializer_list<int> daysAgo, int value = 1)
{
    HabitLog log;
    for (int ago : daysAgo)
        log.insert(dayKey(today.addDays(-ago)), value);
    return log;
}

// Both ends are included and fromAgo is the older one: 20 down to 11 gives ten days. If fromAgo is
// the smaller, the log is empty.
HabitLog range(const QDate &today, int fromAgo, int toAgo, int value = 1)
{
    HabitLog log;
    for (int ago = fromAgo; ago >= toAgo; --ago)
        log.insert(dayKey(today.addDays(-ago)), value);
    return log;
}

// The first log is a copy to add to. Where both have a day, b's value wins, because insert
// replaces.
HabitLog merged(HabitLog a, const HabitLog &b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

} // namespace

TEST(HabitStats, StreaksCountDoneDaysAndMetWeeks)
{
    const QDate sunday(2026, 3, 15);
    // Mondays: 9 March and the weeks before; "times" weeks start on Monday.
    const HabitLog fourWeeks = merged(merged(logOf(kSaturday, {33, 31, 29, 26, 24, 22}),
                                             logOf(kSaturday, {19, 17, 15})),
                                      logOf(kSaturday, {12, 10, 8}));
    // An open today neither ends a streak nor adds to it: days 1, 2 and 3 ago give 3, and today as
    // well gives 4. With yesterday missed too, the current streak is 0, while days 2 to 5 ago keep
    // the best at 4. Days off are passed over, and a times habit counts weeks in which its number
    // was reached.
    const struct {
        const char *what;
        Spec spec;
        QDate today;
        HabitLog log;
        int current;
        int best;
        const char *unit;
    } cases[] = {
        {"daily, the last three days, today still open", {}, kSaturday, logOf(kSaturday, {1, 2, 3}), 3, 3, "days"},
        {"daily, the last three days and today", {}, kSaturday, logOf(kSaturday, {0, 1, 2, 3}), 4, 4, "days"},
        {"daily, yesterday and today missed", {}, kSaturday, logOf(kSaturday, {2, 3, 4, 5}), 0, 4, "days"},
        {"daily, an older run is the best",
         {},
         kSaturday,
         merged(range(kSaturday, 20, 11), logOf(kSaturday, {3, 2, 1})),
         3,
         10,
         "days"},
        {"daily, done today only", {}, kSaturday, logOf(kSaturday, {0}), 1, 1, "days"},
        {"weekdays Mon-Fri on a Sunday: the weekend is passed over",
         {"weekdays", 31},
         sunday,
         logOf(sunday, {2, 3, 4, 5, 6, 9, 10, 11, 12, 13}),
         10,
         10,
         "days"},
        {"weekdays Mon-Fri, Friday missed",
         {"weekdays", 31},
         sunday,
         logOf(sunday, {3, 4, 5, 6, 9, 10, 11, 12, 13}),
         0,
         9,
         "days"},
        {"weekdays, a done weekend day does not count",
         {"weekdays", 31},
         sunday,
         logOf(sunday, {0, 1, 2}),
         1,
         1,
         "days"},
        {"weekdays, today open on a scheduled day",
         {"weekdays", 31},
         kSaturday.addDays(-1),
         logOf(kSaturday.addDays(-1), {1, 2}),
         2,
         2,
         "days"},
        {"times 3, four met weeks, one day so far this week",
         {"times"},
         kSaturday,
         merged(fourWeeks, logOf(kSaturday, {5})),
         4,
         4,
         "weeks"},
        {"times 3, four met weeks and this week met",
         {"times"},
         kSaturday,
         merged(fourWeeks, logOf(kSaturday, {5, 4, 3})),
         5,
         5,
         "weeks"},
        {"times 3, last week missed",
         {"times"},
         kSaturday,
         merged(logOf(kSaturday, {19, 17, 15}), logOf(kSaturday, {12})),
         0,
         1,
         "weeks"},
        {"count, a short day breaks the run",
         {"daily", 127, 3, 8},
         kSaturday,
         merged(logOf(kSaturday, {1, 3}, 8), logOf(kSaturday, {2}, 5)),
         1,
         1,
         "days"},
        {"created today, nothing done", {"daily", 127, 3, 1, 0}, kSaturday, {}, 0, 0, "days"},
    };
    for (const auto &c : cases) {
        // The last argument is the first day of the week in Qt's numbering, from 1 for Monday to 7
        // for Sunday.
        const HabitStats stats = HabitStats::of(habitOf(c.spec, c.today), c.log, c.today, 1);
        EXPECT_EQ(stats.currentStreak, c.current) << c.what;
        EXPECT_EQ(stats.bestStreak, c.best) << c.what;
        EXPECT_EQ(stats.streakUnit, QLatin1String(c.unit)) << c.what;
    }
}

TEST(HabitStats, RatesCountTodayOnlyOnceDone)
{
    // The last seven days include a day of 23 hours, so a span measured in hours could come out
    // one day short.
    const QDate endOfMarch(2026, 3, 31); // the clocks went forward on the 29th
    // Spans count both ends: created 400 days ago makes 401 days, or 400 while today is open. A
    // times habit spreads its weekly number over the days, so six days at 3 a week expect 18 / 7,
    // about 2.57, and three done days are clamped to 1. Where nothing is expected the rate is 0,
    // not a division by zero.
    const struct {
        const char *what;
        Spec spec;
        QDate today;
        HabitLog log;
        double rate7;
        double rate30;
        double rateAll;
    } cases[] = {
        {"daily, every day of the last week and today",
         {},
         kSaturday,
         range(kSaturday, 6, 0),
         1.0,
         7.0 / 30,
         7.0 / 401},
        {"daily, today open: the span ends yesterday", {}, kSaturday, range(kSaturday, 6, 1), 1.0, 6.0 / 29, 6.0 / 400},
        {"daily, across the spring change",
         {"daily", 127, 3, 1, 6},
         endOfMarch,
         range(endOfMarch, 6, 0),
         1.0,
         1.0,
         1.0},
        {"started mid-window, half done",
         {"daily", 127, 3, 1, 10},
         kSaturday,
         logOf(kSaturday, {10, 8, 6, 4, 2}),
         3.0 / 6,
         5.0 / 10,
         5.0 / 10},
        {"created today, not done", {"daily", 127, 3, 1, 0}, kSaturday, {}, 0, 0, 0},
        {"created today and done", {"daily", 127, 3, 1, 0}, kSaturday, logOf(kSaturday, {0}), 1, 1, 1},
        {"weekdays count scheduled days only",
         {"weekdays", 31},
         kSaturday,
         logOf(kSaturday, {1, 2, 3}),
         3.0 / 5,
         3.0 / 21,
         3.0 / 286},
        {"times 3, three of the last days",
         {"times"},
         kSaturday,
         logOf(kSaturday, {1, 2, 3}),
         1.0,
         3 / (29 * 3 / 7.0),
         3 / (400 * 3 / 7.0)},
        {"times 3, six of the last days: clamped",
         {"times"},
         kSaturday,
         logOf(kSaturday, {0, 1, 2, 3, 4, 5}),
         1.0,
         6 / (30 * 3 / 7.0),
         6 / (401 * 3 / 7.0)},
        {"times 0 expects nothing", {"times", 127, 0}, kSaturday, logOf(kSaturday, {1}), 0, 0, 0},
        {"a log older than the creation starts the habit",
         {"daily", 127, 3, 1, 0},
         kSaturday,
         logOf(kSaturday, {9}),
         0,
         1.0 / 9,
         1.0 / 9},
    };
    for (const auto &c : cases) {
        const Habit habit = habitOf(c.spec, c.today);
        const HabitStats stats = HabitStats::of(habit, c.log, c.today, 1);
        EXPECT_DOUBLE_EQ(stats.rate7, c.rate7) << c.what;
        EXPECT_DOUBLE_EQ(stats.rate30, c.rate30) << c.what;
        EXPECT_DOUBLE_EQ(stats.rateAll, c.rateAll) << c.what;
        // The last seven days are today and the six before it, so rate over those dates must agree
        // with rate7.
        EXPECT_DOUBLE_EQ(HabitStats::rate(habit, c.log, c.today.addDays(-6), c.today, c.today), c.rate7) << c.what;
    }
}

TEST(HabitStats, CountsByWeekdayAndRecentWeeks)
{
    Spec spec;
    spec.target = 8;
    const Habit habit = habitOf(spec, kSaturday);
    // Done (8 or more) on Saturday the 14th, Friday the 13th and Monday the
    // 2nd; 5 on Thursday the 12th does not count; a day 9 weeks back does.
    HabitLog log = logOf(kSaturday, {0, 1, 12}, 8);
    log.insert(dayKey(kSaturday.addDays(-2)), 5);
    // Nine weeks back, so it counts in doneDays and as a Saturday, but lies outside the eight
    // recent weeks.
    log.insert(dayKey(kSaturday.addDays(-63)), 9);
    const HabitStats stats = HabitStats::of(habit, log, kSaturday, 1);
    EXPECT_EQ(stats.doneDays, 4);
    EXPECT_EQ(stats.byWeekday, (QList<int>{1, 0, 0, 0, 1, 2, 0}));
    // The weeks run from the oldest to the current one: 2 March gives the 1, and the 13th and 14th
    // give the 2.
    EXPECT_EQ(stats.recentWeeks, (QList<int>{0, 0, 0, 0, 0, 0, 1, 2}));

    // Weeks from Sunday keep the 13th and 14th together; weeks from
    // Saturday part them.
    const HabitStats sundayWeeks = HabitStats::of(habit, log, kSaturday, 7);
    EXPECT_EQ(sundayWeeks.recentWeeks, (QList<int>{0, 0, 0, 0, 0, 0, 1, 2}));
    // The 14th opens a new week here, the 13th falls in 7 to 13 March and the 2nd in the week
    // before that.
    const HabitStats fromSaturday = HabitStats::of(habit, log, kSaturday, 6);
    EXPECT_EQ(fromSaturday.recentWeeks, (QList<int>{0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST(HabitStats, WeeksAndStartDays)
{
    EXPECT_EQ(HabitStats::weekOf(kSaturday, 1), QDate(2026, 3, 9));
    EXPECT_EQ(HabitStats::weekOf(kSaturday, 7), QDate(2026, 3, 8));
    EXPECT_EQ(HabitStats::weekOf(kSaturday, 6), kSaturday);

    Habit habit = habitOf(Spec{}, kSaturday);
    habit.created = QDateTime(kSaturday, QTime(8, 0));
    EXPECT_EQ(HabitStats::startDay(habit, {}), kSaturday);
    // The earliest logged day wins over a later creation day.
    EXPECT_EQ(HabitStats::startDay(habit, logOf(kSaturday, {20, 3})), kSaturday.addDays(-20));
    // From Monday 9 March, offsets 0 and 5 are the 14th and the 9th. Offsets 6 and 7 fall on the
    // 8th and 7th, in the week before.
    EXPECT_EQ(HabitStats::doneInWeek(habit, logOf(kSaturday, {0, 5, 6, 7}), QDate(2026, 3, 9)), 2);
}

} // namespace zelmo
