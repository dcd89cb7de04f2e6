/*
 * Fills the placeholder page with the settings title, icon and texts, and keeps references to
 * three services, which therefore have to outlive the page.
 */
#include "screens/settings_screen.h"

namespace zelmo {

SettingsScreen::SettingsScreen(SettingsService &settings, LockController &lock, DataStore &data, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("Your settings will be here"),
                      QStringLiteral("Your profile, the app's look, security, notifications, windows, your data,"
                                     " and help."),
                      parent),
      m_settings(settings),
      m_lock(lock),
      m_data(data)
{
}

} // namespace zelmo
