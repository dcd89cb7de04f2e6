#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zelmo {

// The local date-time of a calendar date at a wall-clock time. Every local
// time the app builds from a date and a time goes through here: a time that
// falls into the hour skipped when the clocks go forward does not exist (Qt
// gives an invalid value), so it is moved forward by the length of the skip
// (02:30 on such a night becomes 03:30). An invalid date gives an invalid
// result.
QDateTime localDateTime(const QDate &date, const QTime &time);

// The same wall-clock time n calendar days later (never n × 24 hours).
QDateTime addDaysKeepingTime(const QDateTime &time, int days);

// Year y, month m + months, day d: a month past 12 rolls into the next year
// and a day past the month's end rolls into the following month (31 January
// + 1 month is 3 March in a common year), unlike QDate::addMonths, which
// clamps. Phones compute the same dates.
QDate addMonthsOverflowing(const QDate &date, int months);

// Names the system's zone file in TZ when TZ is unset. Without TZ the C
// library checks /etc/localtime again on every local-time conversion; with it
// the zone is read once. Call before anything converts a local time.
void pinLocalTimeZone();

// Reads the zone TZ names afresh, after the system's zone changed. The C
// library keeps the zone it read for as long as TZ holds the same text, so
// it is told another zone first.
void reloadLocalTimeZone();

} // namespace zelmo
