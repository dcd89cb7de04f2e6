/*
 * Keeps the signed-in Google user in the settings and, in memory, whether a new sign-in is needed.
 * init compares the saved user with what GoogleAuth can restore, signIn replaces it after the
 * browser flow, and sync results raise or clear the flag later. The changed signal tells listeners
 * to read the state again. This object may be destroyed while a coroutine waits, so members are
 * touched after a wait only once a QPointer has shown it is still there.
 */
#include "google/google_account.h"

#include "core/diag.h"
#include "data/log_tags.h"
#include "google/desktop_google_auth.h"
#include "google/google_errors.h"
#include "services/settings_service.h"

#include <QPointer>

namespace zelmo {

GoogleAccount::GoogleAccount(GoogleAuth &auth, SettingsService &settings, QObject *parent)
    : QObject(parent), m_auth(auth), m_settings(settings)
{
}

// The id alone decides whether there is a user; the email and name may be empty.
std::optional<GoogleUser> GoogleAccount::user() const
{
    const QString id = m_settings.get(SettingKeys::acctId);
    if (id.isEmpty())
        return std::nullopt;
    return GoogleUser{id, m_settings.get(SettingKeys::acctEmail), m_settings.get(SettingKeys::acctName)};
}

QCoro::Task<> GoogleAccount::init()
{
    const std::optional<GoogleUser> known = user();
    if (!known)
        co_return;
    QPointer<GoogleAccount> self(this);
    std::optional<GoogleUser> restored;
    QString failedKind;
    try {
        restored = co_await m_auth.restore();
    } catch (const std::exception &error) {
        // A check that throws proves nothing about the sign-in, so the flag keeps its value. Only
        // a finished check that finds no user or another one sets it.
        failedKind = Diag::kindOf(error);
    }
    if (!self)
        co_return;
    if (!failedKind.isEmpty()) {
        Diag::event(QStringLiteral("auth"),
                    QStringLiteral("at start: could not check the sign-in (%1); the next sync will").arg(failedKind));
    } else {
        // A restored user without an id counts as fine.
        const bool other = restored && !restored->id.isEmpty() && restored->id != known->id;
        // With "1" saved, a restored "2" or no user at all asks for a new sign-in, and a restored
        // "1" clears the flag.
        m_needsReconnect = !restored || other;
        if (m_needsReconnect)
            Diag::event(QStringLiteral("auth"),
                        QStringLiteral("at start: ") + (restored ? QStringLiteral("a different Google account")
                                                                 : QStringLiteral("Google has no sign-in for Zelmo")));
    }
    Q_EMIT changed();
}

// Returns the text to show when sign-in fails, and none when it succeeds or this object is gone by
// the end. A GoogleAuthException carries its own text for the user; other failures get a general
// one.
QCoro::Task<std::optional<QString>> GoogleAccount::signIn()
{
    QPointer<GoogleAccount> self(this);
    std::optional<GoogleUser> signedIn;
    std::optional<QString> message;
    try {
        signedIn = co_await m_auth.connect();
    } catch (const GoogleAuthException &error) {
        message = error.message();
        Diag::event(QStringLiteral("auth"), QStringLiteral("sign-in did not finish: ") + *message);
    } catch (const std::exception &error) {
        Diag::error(QStringLiteral("auth"), error, {}, QStringLiteral("signing in"));
        message = QStringLiteral("Google sign-in did not work. Check your internet and try again.");
    }
    // The message is a local value, so it can still be returned after this object is gone.
    if (message || !self)
        co_return message;
    try {
        co_await storeUser(*signedIn);
    } catch (const std::exception &error) {
        Diag::error(QStringLiteral("auth"), error, {}, QStringLiteral("signing in"));
        co_return QStringLiteral("Google sign-in did not work. Check your internet and try again.");
    }
    if (!self)
        co_return std::nullopt;
    // Cleared only after the user is stored, so listeners of changed read the new account.
    m_needsReconnect = false;
    Q_EMIT changed();
    co_return std::nullopt;
}

QCoro::Task<> GoogleAccount::storeUser(GoogleUser user)
{
    QPointer<GoogleAccount> self(this);
    SettingsService &settings = m_settings;
    co_await settings.set(SettingKeys::acctId, user.id);
    if (!self)
        co_return;
    co_await settings.set(SettingKeys::acctEmail, user.email);
    if (!self)
        co_return;
    co_await settings.set(SettingKeys::acctName, user.name);
}

void GoogleAccount::cancelSignIn()
{
    m_auth.cancelConnect();
}

// A failing disconnect is only logged, and the flag is cleared all the same. The saved user stays
// in the settings; removing it is left to forgetAccount.
QCoro::Task<> GoogleAccount::forget()
{
    try {
        m_auth.disconnect();
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::accountReconnect, error);
    }
    m_needsReconnect = false;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> GoogleAccount::forgetAccount()
{
    QPointer<GoogleAccount> self(this);
    co_await forget();
    if (!self)
        co_return;
    SettingsService &settings = m_settings;
    const QStringList keys{SettingKeys::acctId, SettingKeys::acctEmail, SettingKeys::acctName};
    for (const QString &key : keys) {
        co_await settings.removeKey(key);
        if (!self)
            co_return;
    }
    // This is the second signal: forget has sent one while user() still returned the saved
    // account, and this one follows once the keys are gone.
    Q_EMIT changed();
}

// Repeated calls do nothing while the flag is set, so a run of failed syncs gives one log entry
// and one signal.
void GoogleAccount::markNeedsReconnect()
{
    if (m_needsReconnect)
        return;
    Diag::event(QStringLiteral("auth"), QStringLiteral("showing \"sign in again\""));
    m_needsReconnect = true;
    Q_EMIT changed();
}

void GoogleAccount::syncWorked()
{
    if (!m_needsReconnect)
        return;
    Diag::event(QStringLiteral("auth"), QStringLiteral("sync works again: \"sign in again\" removed"));
    m_needsReconnect = false;
    Q_EMIT changed();
}

} // namespace zelmo
