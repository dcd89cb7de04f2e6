/*
 * Follows how the focus moves with one event filter on the application, and notes on each window,
 * in a dynamic property, whether the keyboard moved it last. Controls ask shows() while painting
 * and, when it holds, draw the ring with paint().
 */
#include "widgets/focus_ring.h"

#include "widgets/look.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace zelmo {

namespace {

const char *const keyboardProperty = "zelmo.keyboardFocus";

bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusRing::FocusRing(QObject *parent) : QObject(parent) {}

void FocusRing::install()
{
    // The filter is a direct child of the application, so a second call finds it and adds nothing.
    if (!qApp || qApp->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FocusRing(qApp));
}

bool FocusRing::shows(const QWidget *widget)
{
    return widget && widget->hasFocus() && widget->focusPolicy() != Qt::NoFocus &&
           widget->window()->property(keyboardProperty).toBool();
}

void FocusRing::paint(QPainter &painter, const QPainterPath &shape, const QWidget *widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Look::of(widget).accent(), width));
    painter.drawPath(shape);
    painter.restore();
}

void FocusRing::setKeyboard(QWidget *window, bool on)
{
    // A property not yet set reads as false, so a window starts without the ring.
    if (!window || window->property(keyboardProperty).toBool() == on)
        return;
    window->setProperty(keyboardProperty, on);
    // No other control in the window can be showing the ring, so one repaint is enough.
    if (QWidget *focus = window->focusWidget())
        focus->update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter also sees events of objects that are not widgets, and the cast below
    // needs a widget.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Other reasons, such as the window becoming active or a setFocus() in code, leave the
        // flag as it was.
        if (isKeyboardReason(reason))
            setKeyboard(widget->window(), true);
        else if (reason == Qt::MouseFocusReason)
            setKeyboard(widget->window(), false);
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Counts by itself, so the ring appears even when Tab finds no other control to go to.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            setKeyboard(widget->window(), true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setKeyboard(widget->window(), false);
        break;
    default:
        break;
    }
    return false;
}

} // namespace zelmo
