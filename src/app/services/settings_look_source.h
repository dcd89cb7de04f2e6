#pragma once

#include "core/look_source.h"

namespace zelmo {

class SettingsService;

// The look settings of the settings service, as the theme reads them.
class SettingsLookSource : public LookSource {
    Q_OBJECT
public:
    explicit SettingsLookSource(SettingsService &settings, QObject *parent = nullptr);

    ThemeMode themeMode() const override;
    int accentIndex() const override;
    QColor accent() const override;
    int motionLevel() const override;
    std::optional<bool> boldText() const override;
    int weekStart() const override;

private:
    SettingsService &m_settings;
};

} // namespace zelmo
