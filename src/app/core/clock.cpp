/*
 * Reads the system time as epoch milliseconds; one shared instance serves system().
 */
#include "core/clock.h"

namespace zelmo {

qint64 Clock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Clock &Clock::system()
{
    static Clock clock;
    return clock;
}

} // namespace zelmo
