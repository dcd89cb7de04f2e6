#pragma once

#include "core/clock.h"

namespace zelmo {

// A clock that only moves when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(qint64 ms = 0) : m_ms(ms) {}
    explicit ManualClock(const QDateTime &time) : m_ms(time.toMSecsSinceEpoch()) {}

    qint64 nowMs() const override { return m_ms; }
    void set(qint64 ms) { m_ms = ms; }
    void set(const QDateTime &time) { m_ms = time.toMSecsSinceEpoch(); }
    void advance(qint64 ms) { m_ms += ms; }

private:
    qint64 m_ms;
};

} // namespace zelmo
