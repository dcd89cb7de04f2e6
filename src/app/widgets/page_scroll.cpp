/*
 * Builds a scroll area that resizes its content to the view, so a page scrolls vertically and
 * shows no horizontal bar.
 */
#include "widgets/page_scroll.h"

#include <QScrollArea>

namespace zelmo {

QScrollArea *pageScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace zelmo
