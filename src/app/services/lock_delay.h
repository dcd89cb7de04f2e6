#pragma once

#include "core/clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class SettingsService;

// The growing wait between wrong tries where tries are otherwise unlimited
// (the recovery answer, a PIN with no question to fall back on, the current
// PIN once "failed" has reached five, every try at the journal's PIN): free
// tries first, then one second, doubling up to five minutes. The app lock
// and the journal share it. Kept in device-only settings, so a restart
// neither resets it nor carries it to other devices; never a lock-out for
// good, and a clock set back waits no longer than the longest wait.
class LockDelay {
public:
    enum class Outcome { right, wrong, waiting };

    static constexpr int freeMisses = 2;
    static constexpr qint64 firstWaitMs = 1000;
    static constexpr qint64 longestWaitMs = qint64(5) * 60 * 1000;

    explicit LockDelay(SettingsService &settings, Clock &clock = Clock::system());

    // Wrong tries in a row.
    int misses() const;
    // How long the next try has to wait; 0 when it may go now.
    qint64 remainingMs() const;
    bool isWaiting() const { return remainingMs() > 0; }

    // The wait after that many wrong tries in a row.
    static qint64 waitAfter(int misses);
    // "Try again in 8 seconds." while waiting, else empty.
    QString waitText() const;
    static QString waitText(qint64 ms);

    // One more wrong try, and the wait it earns.
    QCoro::Task<> noteMiss();
    // A right try: the count starts again.
    QCoro::Task<> clear();
    // One try, counted: while the wait is on it is not checked at all;
    // otherwise a right one clears the count and a wrong one adds to it.
    QCoro::Task<Outcome> attempt(std::function<bool()> check);

private:
    SettingsService &m_settings;
    Clock &m_clock;
};

} // namespace zelmo
