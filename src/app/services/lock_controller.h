#pragma once

#include "core/clock.h"

#include <QObject>
#include <QTimer>

namespace zelmo {

class SecretChecks;
class SettingsService;

// The app lock: whether the whole app is behind its PIN. It locks after the
// chosen idle time ("autoLock" minutes), on request, and is unlocked by the
// lock screen or the end of set-up. Emits changed() whenever locked() does.
// The idle check runs once, at the deadline, and only while a PIN is set and
// auto-lock is on, so an idle app is never woken for nothing.
class LockController : public QObject {
    Q_OBJECT
public:
    LockController(SettingsService &settings, SecretChecks &secrets, Clock &clock = Clock::system(),
                   QObject *parent = nullptr);

    bool locked() const { return m_locked; }

    // Locks when set-up is done and a PIN is set; nothing when already locked.
    void lock();
    // Always unlocks, records activity now and notifies.
    void unlock();
    // Records user activity now; moves the deadline at most once a second.
    void touch();

    // The idle check the timer runs at the deadline.
    void checkIdle();

    // Whether too many wrong PINs lead to the recovery question: only with
    // both the question and its answer's hash stored, since without the hash
    // no answer passes and the question would shut the user out for good.
    bool hasRecoveryQuestion() const;

Q_SIGNALS:
    void changed();

private:
    void onSettingsChanged();
    void arm();

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    Clock &m_clock;
    QTimer m_timer;
    bool m_locked = false;
    bool m_setupDone = false;
    qint64 m_lastActivity = 0;
    qint64 m_armedAt = 0;
};

} // namespace zelmo
