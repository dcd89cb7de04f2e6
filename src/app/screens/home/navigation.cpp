/*
 * Asks Navigator::of first, then searches the widget's whole window, and deletes the page if
 * neither finds a navigator.
 */
#include "screens/home/navigation.h"

#include "widgets/navigator.h"

namespace zelmo {

void NavigatorWays::push(QWidget *page)
{
    Navigator *navigator = m_near ? Navigator::of(m_near) : nullptr;
    if (!navigator && m_near)
        navigator = m_near->window()->findChild<Navigator *>();
    if (navigator)
        navigator->push(page);
    else
        delete page;
}

} // namespace zelmo
