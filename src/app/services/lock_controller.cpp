#include "services/lock_controller.h"

#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <algorithm>
#include <limits>

namespace zelmo {

LockController::LockController(SettingsService &settings, SecretChecks &secrets, Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_secrets(secrets), m_clock(clock), m_timer(this)
{
    m_setupDone = settings.get(SettingKeys::setupDone);
    m_locked = secrets.hasPin() || !m_setupDone;
    m_lastActivity = clock.nowMs();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LockController::checkIdle);
    connect(&settings, &SettingsService::changed, this, &LockController::onSettingsChanged);
    arm();
}

void LockController::lock()
{
    if (m_locked || !m_settings.get(SettingKeys::setupDone) || !m_secrets.hasPin())
        return;
    m_locked = true;
    m_timer.stop();
    Q_EMIT changed();
}

void LockController::unlock()
{
    m_locked = false;
    m_lastActivity = m_clock.nowMs();
    arm();
    Q_EMIT changed();
}

void LockController::touch()
{
    m_lastActivity = m_clock.nowMs();
    // Every key and mouse event lands here; the deadline is checked again
    // when it comes, so a later arm loses nothing.
    if (m_timer.isActive() && m_lastActivity - m_armedAt >= 1000)
        arm();
}

void LockController::checkIdle()
{
    const int minutes = m_settings.get(SettingKeys::autoLock);
    if (minutes <= 0 || m_locked)
        return;
    const qint64 idleMinutes = (m_clock.nowMs() - m_lastActivity) / 60000;
    if (idleMinutes >= minutes)
        lock();
    // Activity since the timer was armed moved the deadline on.
    arm();
}

void LockController::arm()
{
    const int minutes = m_settings.get(SettingKeys::autoLock);
    if (m_locked || minutes <= 0 || !m_secrets.hasPin() || !m_settings.get(SettingKeys::setupDone)) {
        m_timer.stop();
        return;
    }
    m_armedAt = m_clock.nowMs();
    const qint64 left = m_lastActivity + qint64(minutes) * 60000 - m_armedAt;
    m_timer.start(int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max())));
}

void LockController::onSettingsChanged()
{
    // Set-up can end without its own finish (paired from a phone, restored
    // from a copy); without a PIN nothing could open the lock, so it opens.
    const bool setupDone = m_settings.get(SettingKeys::setupDone);
    const bool justDone = setupDone && !m_setupDone;
    m_setupDone = setupDone;
    if (justDone && m_locked && !m_secrets.hasPin())
        unlock();
    else
        arm();
}

bool LockController::hasRecoveryQuestion() const
{
    return !m_settings.get(SettingKeys::secQ).trimmed().isEmpty() && !m_settings.get(SettingKeys::secHash).isEmpty();
}

} // namespace zelmo
