/*
 * Tracks whether the journal is open and until when it may be reopened without a PIN.
 * markUnlocked() starts the grace time, leave() keeps it and lockNow() ends it; both kinds of try
 * run through one LockDelay, so they share its wait.
 */
#include "services/journal_lock.h"

#include "services/secret_checks.h"
#include "services/settings_service.h"

#include <QPointer>

namespace zelmo {

JournalLock::JournalLock(SettingsService &settings, SecretChecks &secrets, Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_secrets(secrets), m_clock(clock), m_delay(settings, clock)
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
    // A grace of 5 minutes gives 300000 ms from now; at that very moment the PIN is needed again.
    // Below 1 there is none, and an older one is dropped.
    if (grace >= 1)
        m_graceUntil = m_clock.nowMs() + qint64(grace) * 60000;
    else
        m_graceUntil.reset();
    Q_EMIT changed();
}

QCoro::Task<bool> JournalLock::tryPin(QString pin)
{
    QPointer<JournalLock> self(this);
    SecretChecks &secrets = m_secrets;
    auto check = [&secrets, pin] { return secrets.checkJournalPin(pin); };
    const LockDelay::Outcome outcome = co_await m_delay.attempt(std::move(check));
    // A try made during the wait was not checked, so it does not count as a failure.
    if (!self || outcome == LockDelay::Outcome::waiting)
        co_return false;
    if (outcome == LockDelay::Outcome::right) {
        markUnlocked();
        co_return true;
    }
    ++m_failures;
    Q_EMIT changed();
    co_return false;
}

QCoro::Task<bool> JournalLock::tryAnswer(QString answer)
{
    SecretChecks &secrets = m_secrets;
    auto check = [&secrets, answer] { return secrets.verifyAnswer(answer); };
    co_return co_await m_delay.attempt(std::move(check)) == LockDelay::Outcome::right;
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
