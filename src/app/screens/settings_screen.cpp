#include "screens/settings_screen.h"

SettingsScreen::SettingsScreen(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("Your settings will be here"),
                      QStringLiteral("Your profile, the app's look, security, notifications, windows, your data,"
                                     " and help."),
                      parent)
{
}
