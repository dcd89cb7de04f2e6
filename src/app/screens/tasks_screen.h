#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class DataStore;
class SettingsService;

// The tasks page of the home shell. Its list, filters and sorting come with
// the task screens; until then it says what it will hold.
class TasksScreen : public PlaceholderPage {
    Q_OBJECT
public:
    TasksScreen(DataStore &data, SettingsService &settings, QWidget *parent = nullptr);

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
