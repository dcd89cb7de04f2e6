/*
 * Gives the placeholder page its title, icon and texts for money, and keeps references to the
 * store and the settings without reading them here.
 */
#include "screens/money_screen.h"

namespace zelmo {

MoneyScreen::MoneyScreen(MoneyStore &money, SettingsService &settings, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Money"), QStringLiteral("creditcard"), QStringLiteral("Your money will be here"),
                      QStringLiteral("Expenses and income by category, with budgets, charts, recurring payments "
                                     "and an export."),
                      parent),
      m_money(money),
      m_settings(settings)
{
}

} // namespace zelmo
