/*
 * Sets the title, icon and wording that the placeholder page shows for the calendar. The two
 * stores are held by reference, so the page does not own them.
 */
#include "screens/calendar_screen.h"

namespace zelmo {

CalendarScreen::CalendarScreen(DataStore &data, HabitStore &habits, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Calendar"), QStringLiteral("calendar"),
                      QStringLiteral("Your calendar will be here"),
                      QStringLiteral("A month of your tasks at a glance: pick a day to see its tasks and add "
                                     "more on it."),
                      parent),
      m_data(data),
      m_habits(habits)
{
}

} // namespace zelmo
