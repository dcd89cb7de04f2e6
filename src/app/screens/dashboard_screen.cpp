#include "screens/dashboard_screen.h"

DashboardScreen::DashboardScreen(OpenPage openPage, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Today"), QStringLiteral("house"), QStringLiteral("Your day will be here"),
                      QStringLiteral("How the day is going, the week so far, what is due, and your pinned notes "
                                     "and recent files."),
                      parent),
      m_openPage(std::move(openPage))
{
}
