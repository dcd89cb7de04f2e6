/*
 * Passes a fixed title, icon and two texts to PlaceholderPage and keeps references to both
 * services, which must therefore outlive the page.
 */
#include "screens/habits_screen.h"

namespace zelmo {

HabitsScreen::HabitsScreen(HabitStore &habits, SettingsService &settings, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Habits"), QStringLiteral("flame"), QStringLiteral("Your habits will be here"),
                      QStringLiteral("Habits to check off or count each day, with their streaks and statistics."),
                      parent),
      m_habits(habits),
      m_settings(settings)
{
}

} // namespace zelmo
