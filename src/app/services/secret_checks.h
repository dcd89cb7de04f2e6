#pragma once

#include "services/setting_key.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class SettingsService;

// The three texts of the recovery question, by name: the answer must never
// land where the question goes.
struct SecurityQuestion {
    QString question;
    QString hint;
    QString answer;
};

// The app PIN, the journal's own PIN and the recovery answer: setting them
// and checking what is typed against them. Only salted hashes (SecretHash)
// are kept, in the settings' hash and salt keys, which nothing else reads or
// writes; no secret is logged. The writers notify as the settings do.
class SecretChecks {
public:
    explicit SecretChecks(SettingsService &settings);
    SecretChecks(const SecretChecks &) = delete;
    SecretChecks &operator=(const SecretChecks &) = delete;

    bool hasPin() const;
    // A new salt and hash for the app PIN (digits only; FormatError
    // otherwise); the failed-attempt count starts again.
    QCoro::Task<> setPin(QString pin);
    // Whether the PIN opens the app; changes nothing.
    bool checkPin(const QString &pin) const;
    // The same, counting a failed attempt in "failed" (reset by a match).
    // Does not notify.
    bool verifyPin(const QString &pin);

    // FormatError when the question or the answer is blank.
    QCoro::Task<> setSecurity(SecurityQuestion security);
    bool verifyAnswer(const QString &answer) const;

    // Mode "app" (the app PIN opens the journal) or "own"; with "own" and a
    // PIN, the journal gets that PIN of the given length.
    QCoro::Task<> completeJournalSetup(QString mode, int length = 4, std::optional<QString> pin = std::nullopt);
    // The journal's own PIN: `length` (4 or 6) digits.
    QCoro::Task<> setJournalPin(QString pin, int length);
    // In mode "app" the app PIN, else the journal's own. Counts nothing.
    bool checkJournalPin(const QString &pin) const;

private:
    bool matches(const QString &secret, Setting<QString> hashKey, Setting<QString> saltKey) const;

    SettingsService &m_settings;
};

} // namespace zelmo
