#pragma once

#include "screens/home_page.h"
#include "screens/placeholder_page.h"

#include <functional>

namespace zelmo {

class DataStore;
class HabitStore;
class JournalStore;
class MoneyStore;
class SettingsService;

// The Today page of the home shell. It leads on to the other pages through
// the shell's page switch, which it is given. Until the dashboard comes it
// says what it will hold.
class DashboardScreen : public PlaceholderPage {
    Q_OBJECT
public:
    using OpenPage = std::function<void(HomePage)>;

    DashboardScreen(DataStore &data, HabitStore &habits, MoneyStore &money, JournalStore &journal,
                    SettingsService &settings, OpenPage openPage, QWidget *parent = nullptr);

    const OpenPage &openPage() const { return m_openPage; }

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] HabitStore &m_habits;
    [[maybe_unused]] MoneyStore &m_money;
    [[maybe_unused]] JournalStore &m_journal;
    [[maybe_unused]] SettingsService &m_settings;
    OpenPage m_openPage;
};

} // namespace zelmo
