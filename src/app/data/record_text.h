#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace zelmo {

// The small conversions that every record shares between its fields and
// its row: tag lists, times and flags.
namespace RecordText {

// A tag list from its stored text: split at every ",", empty pieces dropped,
// pieces not trimmed. NULL or empty gives no tags.
QStringList tagsFrom(const QString &text);
QString tagsText(const QStringList &tags);

// Epoch milliseconds read back as a local date-time.
QDateTime timeFrom(qint64 ms);
inline qint64 msOf(const QDateTime &time)
{
    return time.toMSecsSinceEpoch();
}

inline qint64 flagValue(bool on)
{
    return on ? 1 : 0;
}

} // namespace RecordText

} // namespace zelmo
