#pragma once

#include <QDateTime>

namespace zelmo {

// The source of "now" for everything that stamps or compares times, so that
// tests can hold the time still or move it by hand.
class Clock {
public:
    virtual ~Clock() = default;

    virtual qint64 nowMs() const;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // The machine's clock.
    static Clock &system();
};

} // namespace zelmo
