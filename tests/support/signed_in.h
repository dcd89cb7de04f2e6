#pragma once

#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "support/run_task.h"

namespace zelmo {

// The account as a sign-in leaves it in the settings, so that
// GoogleAccount::user() is set without a browser.
inline void signInAs(SettingsService &settings, const QString &name = QStringLiteral("Asha Rao"))
{
    const QList<SettingWrite> user{SettingWrite(SettingKeys::acctId, QStringLiteral("108234567890")),
                                   SettingWrite(SettingKeys::acctEmail, QStringLiteral("asha.rao@example.com")),
                                   SettingWrite(SettingKeys::acctName, name)};
    runTask(settings.set(user));
}

} // namespace zelmo
