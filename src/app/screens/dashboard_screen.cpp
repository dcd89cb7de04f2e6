/*
 * Sets the wording of the Today page and keeps what the page is given. The stores and the settings
 * are held by reference and not owned; the page switch is moved into the page, which hands it out
 * through openPage().
 */
#include "screens/dashboard_screen.h"

namespace zelmo {

DashboardScreen::DashboardScreen(DataStore &data, HabitStore &habits, MoneyStore &money, JournalStore &journal,
                                 SettingsService &settings, OpenPage openPage, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Today"), QStringLiteral("house"), QStringLiteral("Your day will be here"),
                      QStringLiteral("How the day is going, the week so far, what is due, and your pinned notes "
                                     "and recent files."),
                      parent),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_journal(journal),
      m_settings(settings),
      m_openPage(std::move(openPage))
{
}

} // namespace zelmo
