#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zelmo {

// Calendar days in local time. Day-level values are stored as day keys
// ("yyyy-MM-dd"), and every step between days goes through these functions,
// so a day is always a calendar day and never a span of 24 hours.

// "<year>-<month>-<day>" of the moment's local date, the year zero-padded to
// 4 digits, month and day to 2.
QString dayKey(const QDateTime &moment);
QString dayKey(const QDate &date);

// Local midnight of the date in a day key. Throws FormatError for a key that
// is not three numbers joined by "-" or that names no calendar date.
QDateTime parseDayKey(const QString &key);

// Local midnight of the moment's date.
QDateTime dayOnly(const QDateTime &moment);

// Local midnight of the date n calendar days after the moment's date (n may
// be negative); months and years roll over.
QDateTime addDays(const QDateTime &moment, int n);

// Local midnight of the first day of the week that holds the moment's date;
// weekStart is the first day of the week, 1 = Monday ... 7 = Sunday.
QDateTime startOfWeek(const QDateTime &moment, int weekStart);

} // namespace zelmo
