#pragma once

#include "google/google_user.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class GoogleAuth;
class SettingsService;

// Who is signed in with Google on this device: the device-only settings
// "acct.id", "acct.email" and "acct.name", so every screen can tell at once
// without the sign-in file; and whether the saved permission stopped
// working, which the screens show as "sign in again".
class GoogleAccount : public QObject {
    Q_OBJECT
public:
    GoogleAccount(GoogleAuth &auth, SettingsService &settings, QObject *parent = nullptr);

    // None while "acct.id" is unset or empty.
    std::optional<GoogleUser> user() const;
    bool signedIn() const { return user().has_value(); }
    // An auth is always there in this edition.
    bool configured() const { return true; }
    bool required() const { return configured(); }
    bool needsReconnect() const { return m_needsReconnect; }
    GoogleAuth &auth() const { return m_auth; }

    // The start-up check of the saved sign-in; it never fails and never
    // signs anybody out, it only raises needsReconnect.
    QCoro::Task<> init();
    // The browser sign-in: none when it worked, else a message for the user.
    QCoro::Task<std::optional<QString>> signIn();
    void cancelSignIn();
    // Forgets the sign-in (the "acct." keys stay); never fails.
    QCoro::Task<> forget();
    // forget, then the "acct." keys go too.
    QCoro::Task<> forgetAccount();
    // Cloud sync found the permission expired.
    void markNeedsReconnect();
    // A good cloud pass: the permission works again.
    void syncWorked();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> storeUser(GoogleUser user);

    GoogleAuth &m_auth;
    SettingsService &m_settings;
    bool m_needsReconnect = false;
};

} // namespace zelmo
