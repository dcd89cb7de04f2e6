#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Local date-times built from a calendar day and a time of day. A time that
// falls into a daylight-saving gap does not exist (Qt gives an invalid
// QDateTime for it); such a time moves forward by the length of the gap, as
// a wall clock does: 02:30 on the spring-forward night becomes 03:30.
namespace LocalTime {

QDateTime at(const QDate &date, const QTime &time);

// The same wall-clock time n calendar days later (never n × 24 hours).
QDateTime addDays(const QDateTime &time, int days);

// Year y, month m + months, day d: a month past 12 rolls into the next year
// and a day past the month's end rolls into the following month (31 January
// + 1 month is 3 March in a common year), unlike QDate::addMonths, which
// clamps. Phones compute the same dates.
QDate addMonthsOverflowing(const QDate &date, int months);

} // namespace LocalTime
