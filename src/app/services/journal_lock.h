#pragma once

#include "core/clock.h"

#include <QObject>

#include <optional>

namespace zelmo {

class SecretChecks;
class SettingsService;

// Whether opening the journal needs its PIN, with a grace time after an
// entry. Emits changed() when that may have changed.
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

    // Every entry into the journal, with or without the PIN.
    void markUnlocked();
    bool tryPin(const QString &pin);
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
    std::optional<qint64> m_graceUntil;
    bool m_inside = false;
    int m_failures = 0;
};

} // namespace zelmo
