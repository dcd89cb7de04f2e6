#include "core/local_time.h"

namespace LocalTime {

QDateTime at(const QDate &date, const QTime &time)
{
    QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // Inside a gap: read the wall time with the offset that held the day
    // before, which puts it past the gap by the gap's length.
    const QDateTime before(date.addDays(-1), time);
    const int offset = before.isValid() ? before.offsetFromUtc() : QDateTime(date, QTime(0, 0)).offsetFromUtc();
    const QDateTime asUtc(date, time, Qt::UTC);
    return QDateTime::fromMSecsSinceEpoch(asUtc.toMSecsSinceEpoch() - qint64(offset) * 1000);
}

QDateTime addDays(const QDateTime &time, int days)
{
    return at(time.date().addDays(days), time.time());
}

QDate addMonthsOverflowing(const QDate &date, int months)
{
    const int total = date.year() * 12 + (date.month() - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    return QDate(year, month, 1).addDays(date.day() - 1);
}

} // namespace LocalTime
