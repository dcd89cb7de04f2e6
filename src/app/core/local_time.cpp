/*
 * Date arithmetic on local wall-clock time, and control of the time zone the C library uses.
 */
#include "core/local_time.h"

#include <QByteArray>

#include <ctime>

namespace zelmo {

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // Read the wall-clock time with the offset that held a day earlier,
    // before the clocks went forward.
    const qint64 asUtc = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // With an offset of +1 h before a change at 02:00, the skipped time 02:30 becomes 01:30 UTC,
    // which the new offset of +2 h shows as 03:30.
    const int offsetBefore = QDateTime::fromMSecsSinceEpoch(asUtc - 86400000).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(asUtc - qint64(offsetBefore) * 1000);
}

QDateTime addDaysKeepingTime(const QDateTime &time, int days)
{
    return localDateTime(time.date().addDays(days), time.time());
}

QDate addMonthsOverflowing(const QDate &date, int months)
{
    // Months count from zero here. 31 January 2023 plus one month gives 1 February plus 30 days,
    // so 3 March.
    const int total = date.year() * 12 + (date.month() - 1) + months;
    return QDate(total / 12, total % 12 + 1, 1).addDays(date.day() - 1);
}

void pinLocalTimeZone()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

void reloadLocalTimeZone()
{
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    // The C library may skip loading a zone whose TZ text has not changed, so another zone is set
    // in between to force a fresh read.
    qputenv("TZ", "UTC0");
    tzset();
    if (!wasSet)
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

} // namespace zelmo
