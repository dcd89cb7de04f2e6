#include "core/clock.h"

qint64 Clock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Clock &Clock::system()
{
    static Clock clock;
    return clock;
}
