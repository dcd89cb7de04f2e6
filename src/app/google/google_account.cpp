#include "google/google_account.h"

#include "services/settings_service.h"

namespace zelmo {

GoogleAccount::GoogleAccount(DesktopGoogleAuth &auth, SettingsService &settings, QObject *parent)
    : QObject(parent), m_auth(auth), m_settings(settings)
{
}

QCoro::Task<> GoogleAccount::init()
{
    Q_EMIT changed();
    co_return;
}

std::optional<GoogleUser> GoogleAccount::user() const
{
    const QString id = m_settings.get(SettingKeys::acctId);
    if (id.isEmpty())
        return std::nullopt;
    return GoogleUser{id, m_settings.get(SettingKeys::acctEmail), m_settings.get(SettingKeys::acctName)};
}

} // namespace zelmo
