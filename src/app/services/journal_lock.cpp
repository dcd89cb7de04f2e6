#include "services/journal_lock.h"

#include "services/secret_checks.h"
#include "services/settings_service.h"

namespace zelmo {

JournalLock::JournalLock(SettingsService &settings, SecretChecks &secrets, Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_secrets(secrets), m_clock(clock)
{
}

bool JournalLock::needsPin() const
{
    if (m_inside)
        return false;
    return !(m_graceUntil && m_clock.nowMs() < *m_graceUntil);
}

void JournalLock::markUnlocked()
{
    m_inside = true;
    m_failures = 0;
    const int grace = m_settings.get(SettingKeys::journalGrace);
    if (grace >= 1)
        m_graceUntil = m_clock.nowMs() + qint64(grace) * 60000;
    else
        m_graceUntil.reset();
    Q_EMIT changed();
}

bool JournalLock::tryPin(const QString &pin)
{
    if (m_secrets.checkJournalPin(pin)) {
        markUnlocked();
        return true;
    }
    ++m_failures;
    Q_EMIT changed();
    return false;
}

void JournalLock::lockNow()
{
    m_inside = false;
    m_graceUntil.reset();
    Q_EMIT changed();
}

void JournalLock::leave()
{
    m_inside = false;
}

} // namespace zelmo
