/*
 * Gives an ellipsis icon button its tooltip and strong focus, and turns a first press of Enter
 * into a click, while other keys go to the base button.
 */
#include "widgets/more_button.h"

#include <QKeyEvent>

namespace zelmo {

MoreButton::MoreButton(int iconSize, QWidget *parent)
    : IconButton(QStringLiteral("ellipsis"), QStringLiteral("More"), iconSize, parent)
{
    setToolTip(QStringLiteral("More"));
    setFocusPolicy(Qt::StrongFocus);
}

void MoreButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    IconButton::keyPressEvent(event);
}

} // namespace zelmo
