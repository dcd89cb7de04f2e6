#include "services/lock_controller.h"

#include "services/setting_keys.h"
#include "services/settings_service.h"

namespace zelmo {

LockController::LockController(SettingsService &settings, Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_clock(clock)
{
    m_setupDone = settings.flag(SettingKeys::setupDone);
    m_locked = settings.hasPin() || !m_setupDone;
    m_lastActivity = clock.nowMs();
    m_timer.setInterval(10000);
    connect(&m_timer, &QTimer::timeout, this, &LockController::checkIdle);
    m_timer.start();
    connect(&settings, &SettingsService::changed, this, &LockController::onSettingsChanged);
}

void LockController::lock()
{
    if (m_locked || !m_settings.flag(SettingKeys::setupDone) || !m_settings.hasPin())
        return;
    m_locked = true;
    Q_EMIT changed();
}

void LockController::unlock()
{
    m_locked = false;
    m_lastActivity = m_clock.nowMs();
    Q_EMIT changed();
}

void LockController::touch()
{
    m_lastActivity = m_clock.nowMs();
}

void LockController::checkIdle()
{
    const int minutes = m_settings.autoLockMinutes();
    if (minutes <= 0 || m_locked)
        return;
    const qint64 idleMinutes = (m_clock.nowMs() - m_lastActivity) / 60000;
    if (idleMinutes >= minutes)
        lock();
}

void LockController::onSettingsChanged()
{
    // Set-up can end without its own finish (paired from a phone, restored
    // from a copy); without a PIN nothing could open the lock, so it opens.
    const bool setupDone = m_settings.flag(SettingKeys::setupDone);
    const bool justDone = setupDone && !m_setupDone;
    m_setupDone = setupDone;
    if (justDone && m_locked && !m_settings.hasPin())
        unlock();
}

} // namespace zelmo
