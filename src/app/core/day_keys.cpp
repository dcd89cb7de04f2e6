/*
 * Turns moments into local calendar days and back, and steps between days. Each function first
 * reduces a moment to its local date and does its arithmetic on that date, so days of 23 or 25
 * hours at a clock change still count as one.
 */
#include "core/day_keys.h"

#include "core/format_error.h"
#include "core/local_time.h"

#include <QStringList>

#include <algorithm>

namespace zelmo {

namespace {

QDate localDateOf(const QDateTime &moment)
{
    return moment.toLocalTime().date();
}

bool isDigits(const QString &text)
{
    // The empty check matters because all_of accepts an empty range: "--" splits into three empty
    // parts.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString dayKey(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dayKey(const QDateTime &moment)
{
    return dayKey(localDateOf(moment));
}

QDateTime parseDayKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    // toInt() alone would accept a sign or surrounding blanks. Padding is not required here.
    if (parts.size() != 3 || !std::all_of(parts.cbegin(), parts.cend(), isDigits))
        throw FormatError(QStringLiteral("\"%1\" is not a day key").arg(key));
    bool ok[3] = {};
    const QDate date(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]));
    // A number too large for int clears its flag; a month of 13 makes the date invalid.
    if (!ok[0] || !ok[1] || !ok[2] || !date.isValid())
        throw FormatError(QStringLiteral("The day key \"%1\" names no calendar date").arg(key));
    return localDateTime(date, QTime(0, 0));
}

QDateTime dayOnly(const QDateTime &moment)
{
    return localDateTime(localDateOf(moment), QTime(0, 0));
}

QDateTime addDays(const QDateTime &moment, int n)
{
    return localDateTime(localDateOf(moment).addDays(n), QTime(0, 0));
}

QDateTime startOfWeek(const QDateTime &moment, int weekStart)
{
    // Values outside 1 to 7 are pulled to the nearer end, so 0 counts as Monday.
    const int first = std::clamp(weekStart, 1, 7);
    const int weekday = localDateOf(moment).dayOfWeek();
    // The 7 keeps the dividend from going negative. For a Wednesday (3) and a week starting on
    // Sunday (7), (3 + 7 - 7) % 7 goes back 3 days.
    return addDays(moment, -((weekday + 7 - first) % 7));
}

} // namespace zelmo
