#include "screens/habits_screen.h"

HabitsScreen::HabitsScreen(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Habits"), QStringLiteral("flame"), QStringLiteral("Your habits will be here"),
                      QStringLiteral("Habits to check off or count each day, with their streaks and statistics."),
                      parent)
{
}
