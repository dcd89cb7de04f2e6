#pragma once

#include "google/google_user.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class DesktopGoogleAuth;
class SettingsService;

// The Google account: the user named by the settings "acct.*". Sign-in
// itself is not built yet, so nobody becomes signed in on this computer.
class GoogleAccount : public QObject {
    Q_OBJECT
public:
    GoogleAccount(DesktopGoogleAuth &auth, SettingsService &settings, QObject *parent = nullptr);

    QCoro::Task<> init();
    // None while "acct.id" is unset or empty.
    std::optional<GoogleUser> user() const;
    bool needsSignIn() const { return false; }

Q_SIGNALS:
    void changed();

private:
    [[maybe_unused]] DesktopGoogleAuth &m_auth;
    SettingsService &m_settings;
};

} // namespace zelmo
