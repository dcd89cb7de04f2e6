/*
 * Registers itself as the window's haptics and forwards done() and win() with the settings.
 */
#include "settings_haptics.h"

#include "services/haptic.h"

namespace zelmo {

SettingsHaptics::SettingsHaptics(SettingsService &settings, QWidget *window) : m_settings(settings), m_window(window)
{
    if (m_window)
        Haptics::set(m_window, this);
}

SettingsHaptics::~SettingsHaptics()
{
    // Clears the registration only if it is still this object's; a later replacement stays.
    if (m_window && Haptics::of(m_window) == this)
        Haptics::set(m_window, nullptr);
}

void SettingsHaptics::done()
{
    Haptic::doneFor(m_settings);
}

void SettingsHaptics::win()
{
    Haptic::winFor(m_settings);
}

} // namespace zelmo
