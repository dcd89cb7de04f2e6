/*
 * Forwards to the optional callbacks; a pushed page with no callback to take it is deleted.
 */
#include "screens/home/page_context.h"

#include <QWidget>

namespace zelmo {

void PageContext::open(HomePage page) const
{
    if (openPage)
        openPage(page);
}

void PageContext::push(QWidget *page) const
{
    if (pushPage)
        pushPage(page);
    else
        delete page;
}

} // namespace zelmo
