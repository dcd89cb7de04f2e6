/*
 * Builds the search page as a column without margins or spacing: the app bar on top and a text
 * below it on what search will cover. The constructor only keeps references to the stores and
 * reads nothing from them.
 */
#include "screens/search_screen.h"

#include "widgets/empty_state.h"
#include "widgets/page_app_bar.h"

#include <QVBoxLayout>

namespace zelmo {

SearchScreen::SearchScreen(DataStore &data, HabitStore &habits, MoneyStore &money, QWidget *parent)
    : QWidget(parent),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_bar(new PageAppBar(QStringLiteral("Search"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    // The stretch of 1 gives this view the height the bar leaves.
    layout->addWidget(new EmptyState(QStringLiteral("magnifyingglass"), QStringLiteral("Search will be here"),
                                     QStringLiteral("Find words across your tasks, notes, habits, money and files."),
                                     {}, this),
                      1);
}

} // namespace zelmo
