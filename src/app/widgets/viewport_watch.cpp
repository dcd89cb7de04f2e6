/*
 * Filters the events of a list's ancestors, up to and including its window, and calls back when
 * one moves or is resized. A new parent for one of them rebuilds the set. visibleRect() uses none
 * of this state and computes its answer from the widget tree on each call.
 */
#include "widgets/viewport_watch.h"

#include <QEvent>
#include <QWidget>

namespace zelmo {

ViewportWatch::ViewportWatch(QWidget *list, std::function<void()> moved)
    : QObject(list), m_list(list), m_moved(std::move(moved))
{
    rewatch();
}

ViewportWatch::~ViewportWatch()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
}

void ViewportWatch::rewatch()
{
    // An ancestor may be destroyed before the watch, hence the QPointers. Old filters go first, so
    // widgets that left the chain stop reporting.
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget *w = m_list->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

QRect ViewportWatch::visibleRect(const QWidget *widget)
{
    if (!widget->isVisible())
        return {};
    // Each ancestor clips what lies outside it; its origin in the widget's
    // coordinates is the sum of the positions on the way up.
    QRect visible = widget->rect();
    QPoint origin(0, 0);
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        // A list 1000 high at y -200 in a parent 300 high puts the parent's origin at y 200, so
        // rows of pixels 200 to 499 remain visible.
        origin -= w->pos();
        visible &= QRect(origin, w->parentWidget()->size());
    }
    return visible;
}

bool ViewportWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        m_moved();
        break;
    case QEvent::ParentChange:
        rewatch();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelmo
