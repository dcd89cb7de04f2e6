/*
 * Counts wrong tries in the settings and turns the count into a time before which no further try
 * is checked. attempt() refuses while that time lies ahead; otherwise it runs the check and goes
 * on to clear() or noteMiss(). Those two write the values that misses() and remainingMs() read
 * back, and the object keeps no copy of its own.
 */
#include "services/lock_delay.h"

#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <algorithm>

namespace zelmo {

LockDelay::LockDelay(SettingsService &settings, Clock &clock) : m_settings(settings), m_clock(clock) {}

int LockDelay::misses() const
{
    return int(m_settings.setting(SettingKeys::lockMisses).toLongLong());
}

qint64 LockDelay::remainingMs() const
{
    const std::optional<qint64> until = m_settings.get(SettingKeys::lockWaitUntil);
    if (!until)
        return 0;
    // A time already past gives 0; with the clock set back an hour the result is still at most
    // 300000.
    return std::clamp<qint64>(*until - m_clock.nowMs(), 0, longestWaitMs);
}

qint64 LockDelay::waitAfter(int misses)
{
    if (misses <= freeMisses)
        return 0;
    const int doublings = misses - freeMisses - 1;
    // 2^9 seconds is past the cap already.
    if (doublings >= 9)
        return longestWaitMs;
    // Three misses give 1000 << 0, one second; six give 8 seconds; eleven give 256 seconds, and
    // twelve reach the cap above.
    return std::min(firstWaitMs << doublings, longestWaitMs);
}

QString LockDelay::waitText() const
{
    return waitText(remainingMs());
}

QString LockDelay::waitText(qint64 ms)
{
    if (ms <= 0)
        return {};
    // Rounded up, so the text never names too short a wait: 1 ms reads as 1 second, 61 seconds as
    // 2 minutes.
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 60)
        return seconds == 1 ? QStringLiteral("Try again in 1 second.")
                            : QStringLiteral("Try again in %1 seconds.").arg(seconds);
    const qint64 minutes = (seconds + 59) / 60;
    return minutes == 1 ? QStringLiteral("Try again in 1 minute.")
                        : QStringLiteral("Try again in %1 minutes.").arg(minutes);
}

QCoro::Task<> LockDelay::noteMiss()
{
    const int count = misses() + 1;
    const qint64 wait = waitAfter(count);
    // After the first co_await only locals are used, so the rest does not depend on this object
    // still being there.
    SettingsService &settings = m_settings;
    const qint64 until = m_clock.nowMs() + wait;
    co_await settings.set(SettingKeys::lockMisses, qint64(count));
    if (wait > 0)
        co_await settings.set(SettingKeys::lockWaitUntil, until);
}

QCoro::Task<> LockDelay::clear()
{
    SettingsService &settings = m_settings;
    // With nothing stored to reset, a right try costs no write.
    if (misses() == 0 && !settings.get(SettingKeys::lockWaitUntil))
        co_return;
    co_await settings.set(SettingKeys::lockMisses, qint64(0));
    co_await settings.removeKey(SettingKeys::lockWaitUntil);
}

QCoro::Task<LockDelay::Outcome> LockDelay::attempt(std::function<bool()> check)
{
    if (isWaiting())
        co_return Outcome::waiting;
    if (check()) {
        co_await clear();
        co_return Outcome::right;
    }
    co_await noteMiss();
    co_return Outcome::wrong;
}

} // namespace zelmo
