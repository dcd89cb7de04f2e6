/*
 * Turns stored text and milliseconds into tag lists and times; joining escapes nothing, so a tag
 * "a,b" reads back as two.
 */
#include "data/record_text.h"

namespace zelmo {

namespace RecordText {

QStringList tagsFrom(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString tagsText(const QStringList &tags)
{
    return tags.join(QLatin1Char(','));
}

QDateTime timeFrom(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace RecordText

} // namespace zelmo
