/*
 * Hands the placeholder base the page's title, icon name and two texts, and binds references to
 * the store and the settings, which must both outlive the page.
 */
#include "screens/tasks_screen.h"

namespace zelmo {

TasksScreen::TasksScreen(DataStore &data, SettingsService &settings, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Tasks"), QStringLiteral("checkmark.circle"),
                      QStringLiteral("Your tasks will be listed here"),
                      QStringLiteral("Every task in one list, with filters, sort orders and a quick way to add "
                                     "several at once."),
                      parent),
      m_data(data),
      m_settings(settings)
{
}

} // namespace zelmo
