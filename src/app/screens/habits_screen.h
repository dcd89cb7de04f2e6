#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class HabitStore;
class SettingsService;

// The habits page of the home shell. Until the habit screens come it says
// what it will hold.
class HabitsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    HabitsScreen(HabitStore &habits, SettingsService &settings, QWidget *parent = nullptr);

private:
    [[maybe_unused]] HabitStore &m_habits;
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
