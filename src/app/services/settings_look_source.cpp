/*
 * Answers the theme's look questions by asking the settings service each time, so nothing is
 * cached here and a read after a change already gives the new value. The service is held by
 * reference and has to outlive this object.
 */
#include "services/settings_look_source.h"

#include "services/settings_service.h"

namespace zelmo {

SettingsLookSource::SettingsLookSource(SettingsService &settings, QObject *parent)
    : LookSource(parent), m_settings(settings)
{
    // The service's signal names no key, so settings unrelated to looks arrive here too.
    connect(&settings, &SettingsService::changed, this, &LookSource::changed);
}

ThemeMode SettingsLookSource::themeMode() const
{
    return m_settings.themeMode();
}

int SettingsLookSource::accentIndex() const
{
    return m_settings.get(SettingKeys::accent);
}

QColor SettingsLookSource::accent() const
{
    return m_settings.accent();
}

int SettingsLookSource::motionLevel() const
{
    return m_settings.motionLevel();
}

std::optional<bool> SettingsLookSource::boldText() const
{
    return m_settings.get(SettingKeys::textBold);
}

int SettingsLookSource::weekStart() const
{
    return m_settings.get(SettingKeys::weekStart);
}

} // namespace zelmo
