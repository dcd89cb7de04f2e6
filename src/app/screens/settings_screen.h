#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class DataStore;
class LockController;
class SettingsService;

// The settings page of the home shell (also Ctrl+comma). Until the settings
// screen comes it says what it will hold.
class SettingsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    SettingsScreen(SettingsService &settings, LockController &lock, DataStore &data, QWidget *parent = nullptr);

private:
    [[maybe_unused]] SettingsService &m_settings;
    [[maybe_unused]] LockController &m_lock;
    [[maybe_unused]] DataStore &m_data;
};

} // namespace zelmo
