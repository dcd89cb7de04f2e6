/*
 * Stores the app PIN, the journal PIN and the recovery answer as salted hashes in the settings,
 * and checks typed text against them. A setter validates first, then draws a new salt and hands
 * salt, hash and related values to the settings in one list, so rejected input changes nothing. A
 * check hashes the typed text with the stored salt and compares the result with the stored hash.
 */
#include "services/secret_checks.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "services/secret_hash.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <algorithm>

namespace zelmo {

namespace {

using K = SettingKeys;

void checkPinText(const QString &pin)
{
    // The empty case is tested by itself because all_of is true for an empty range. Comparing with
    // '0' to '9' keeps out the digits of other scripts, which QChar::isDigit would accept.
    const bool digits = !pin.isEmpty() &&
                        std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        throw FormatError(QStringLiteral("A PIN is made of digits only"));
}

QList<SettingWrite> journalPinWrites(const QString &pin, int length)
{
    if (length != 4 && length != 6)
        throw FormatError(QStringLiteral("A journal PIN has 4 or 6 digits"));
    checkPinText(pin);
    if (pin.size() != length)
        throw FormatError(QStringLiteral("The journal PIN must have %1 digits").arg(length));
    const QString salt = SecretHash::newSalt();
    return {{K::journalPinSalt, salt}, {K::journalPinHash, SecretHash::hash(pin, salt)}, {K::journalPinLen, length}};
}

} // namespace

SecretChecks::SecretChecks(SettingsService &settings) : m_settings(settings) {}

bool SecretChecks::matches(const QString &secret, Setting<QString> hashKey, Setting<QString> saltKey) const
{
    const QString stored = m_settings.get(hashKey);
    // Without a stored hash nothing matches, and the costly hashing is skipped.
    if (stored.isEmpty())
        return false;
    return SecretHash::equal(SecretHash::hash(secret, m_settings.get(saltKey)), stored);
}

bool SecretChecks::hasPin() const
{
    return !m_settings.get(K::pinHash).isEmpty();
}

QCoro::Task<> SecretChecks::setPin(QString pin)
{
    checkPinText(pin);
    const QString salt = SecretHash::newSalt();
    QList<SettingWrite> writes{{K::pinSalt, salt}, {K::pinHash, SecretHash::hash(pin, salt)}, {K::failed, 0}};
    co_await m_settings.set(std::move(writes));
}

bool SecretChecks::checkPin(const QString &pin) const
{
    return matches(pin, K::pinHash, K::pinSalt);
}

bool SecretChecks::verifyPin(const QString &pin)
{
    const bool match = checkPin(pin);
    // A failure to save the count is only reported to Diag, so the caller still learns whether the
    // PIN matched. With a count of 2, a wrong PIN stores 3 and a match stores 0.
    try {
        m_settings.setQuietly(K::failed, match ? 0 : m_settings.get(K::failed) + 1);
    } catch (const std::exception &e) {
        Diag::quiet(e);
    }
    return match;
}

QCoro::Task<> SecretChecks::setSecurity(SecurityQuestion security)
{
    // The blank test uses the normalized answer, so one made of spaces is refused. verifyAnswer()
    // normalizes in the same way: " Rex " set here is matched by "rex".
    const QString answer = SecretHash::normalizedAnswer(security.answer);
    if (security.question.trimmed().isEmpty() || answer.isEmpty())
        throw FormatError(QStringLiteral("The security question needs a question and an answer"));
    const QString salt = SecretHash::newSalt();
    QList<SettingWrite> writes{{K::secQ, security.question},
                               {K::secHint, security.hint},
                               {K::secSalt, salt},
                               {K::secHash, SecretHash::hash(answer, salt)}};
    co_await m_settings.set(std::move(writes));
}

bool SecretChecks::verifyAnswer(const QString &answer) const
{
    return matches(SecretHash::normalizedAnswer(answer), K::secHash, K::secSalt);
}

QCoro::Task<> SecretChecks::completeJournalSetup(QString mode, int length, std::optional<QString> pin)
{
    if (mode != QLatin1String("app") && mode != QLatin1String("own"))
        throw FormatError(QStringLiteral("\"%1\" is not a way to lock the journal").arg(mode));
    QList<SettingWrite> writes{{K::journalMode, mode}};
    // Mode "own" without a PIN also takes the else branch: the length becomes 4 and the journal's
    // hash and salt stay as they were.
    if (mode == QLatin1String("own") && pin)
        writes += journalPinWrites(*pin, length);
    else
        writes.append({K::journalPinLen, 4});
    writes.append({K::journalSetup, true});
    co_await m_settings.set(std::move(writes));
}

QCoro::Task<> SecretChecks::setJournalPin(QString pin, int length)
{
    co_await m_settings.set(journalPinWrites(pin, length));
}

bool SecretChecks::checkJournalPin(const QString &pin) const
{
    // In this mode the journal's own hash is not consulted, even if one is stored.
    if (m_settings.get(K::journalMode) == QLatin1String("app"))
        return checkPin(pin);
    return matches(pin, K::journalPinHash, K::journalPinSalt);
}

} // namespace zelmo
