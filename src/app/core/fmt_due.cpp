/*
 * Builds the due text from a day word or date and, unless it is the all-day mark, the time.
 */
#include "core/fmt_due.h"

#include "core/date_text.h"

namespace zelmo {

QString fmtDue(const QDateTime &due, const QDateTime &now)
{
    const QDateTime local = due.toLocalTime();
    // Due at 00:10, seen at 23:50 the evening before, gives 1, though only 20 minutes lie between.
    const qint64 offset = now.toLocalTime().date().daysTo(local.date());
    QString text;
    if (offset == 0)
        text = QStringLiteral("Today");
    else if (offset == 1)
        text = QStringLiteral("Tomorrow");
    else if (offset == -1)
        text = QStringLiteral("Yesterday");
    else
        text = DateText::format(local.date(), QStringLiteral("d MMM"));
    const QTime time = local.time();
    // Seconds are ignored, so 23:59:30 is all-day too.
    if (time.hour() == 23 && time.minute() == 59)
        return text;
    return text + QLatin1Char(' ') + DateText::format(time, QStringLiteral("h:mm a"));
}

QString fmtDue(const QDateTime &due)
{
    return fmtDue(due, QDateTime::currentDateTime());
}

} // namespace zelmo
