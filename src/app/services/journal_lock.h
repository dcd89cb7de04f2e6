#pragma once

#include "core/clock.h"
#include "services/lock_delay.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class SecretChecks;
class SettingsService;

// Whether opening the journal needs its PIN, with a grace time after an
// entry. Emits changed() when that may have changed. Every try at the PIN
// and at the recovery answer counts against the lock's growing wait
// (LockDelay), which outlives leaving the journal and a restart: the count
// of failures here only says how many tries are left before the question.
class JournalLock : public QObject {
    Q_OBJECT
public:
    JournalLock(SettingsService &settings, SecretChecks &secrets, Clock &clock = Clock::system(),
                QObject *parent = nullptr);

    bool needsPin() const;
    bool inside() const { return m_inside; }
    // Wrong journal PINs since the last entry.
    int failures() const { return m_failures; }
    std::optional<qint64> graceUntil() const { return m_graceUntil; }
    // While the wait is on, no try is checked.
    bool isWaiting() const { return m_delay.isWaiting(); }
    // "Try again in 8 seconds." while waiting, else empty.
    QString waitText() const { return m_delay.waitText(); }

    // Every entry into the journal, with or without the PIN.
    void markUnlocked();
    // True and inside for the journal's PIN (the app PIN in mode "app");
    // false for a wrong one (one more failure) and, unchecked, while the
    // wait is on.
    QCoro::Task<bool> tryPin(QString pin);
    // The recovery answer: true when right. Enters nothing.
    QCoro::Task<bool> tryAnswer(QString answer);
    // Out of the journal and locked at once (the app locked, the journal's
    // own lock button).
    void lockNow();
    // Out of the journal, within the grace time if there is one.
    void leave();

Q_SIGNALS:
    void changed();

private:
    SettingsService &m_settings;
    SecretChecks &m_secrets;
    Clock &m_clock;
    LockDelay m_delay;
    std::optional<qint64> m_graceUntil;
    bool m_inside = false;
    int m_failures = 0;
};

} // namespace zelmo
