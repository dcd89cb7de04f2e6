/*
 * Counts a range's local days and compares times as epoch milliseconds.
 */
#include "data/range.h"

namespace zelmo {

int Range::days() const
{
    // From 23:00 to 01:00 the next day gives 1.
    return int(start.toLocalTime().date().daysTo(end.toLocalTime().date()));
}

bool Range::contains(const QDateTime &time) const
{
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= start.toMSecsSinceEpoch() && ms < end.toMSecsSinceEpoch();
}

} // namespace zelmo
