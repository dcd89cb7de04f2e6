#pragma once

#include "core/clock.h"

#include <QObject>
#include <QTimer>

namespace zelmo {

class SettingsService;

// The app lock: whether the whole app is behind its PIN. It locks after the
// chosen idle time ("autoLock" minutes), on request, and is unlocked by the
// lock screen or the end of set-up. Emits changed() whenever locked() does.
class LockController : public QObject {
    Q_OBJECT
public:
    explicit LockController(SettingsService &settings, Clock &clock = Clock::system(), QObject *parent = nullptr);

    bool locked() const { return m_locked; }

    // Locks when set-up is done and a PIN is set; nothing when already locked.
    void lock();
    // Always unlocks, records activity now and notifies.
    void unlock();
    // Records user activity now.
    void touch();

    // The idle check the 10-second timer runs.
    void checkIdle();

Q_SIGNALS:
    void changed();

private:
    void onSettingsChanged();

    SettingsService &m_settings;
    Clock &m_clock;
    QTimer m_timer;
    bool m_locked = false;
    bool m_setupDone = false;
    qint64 m_lastActivity = 0;
};

} // namespace zelmo
