/*
 * Clears only the minimised flag, then shows, raises and activates the window, in that order.
 */
#include "widgets/window_front.h"

#include <QWidget>

namespace zelmo {

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zelmo
