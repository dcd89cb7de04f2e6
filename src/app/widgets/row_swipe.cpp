/*
 * Tells a leftward drag of a row from an ordinary press, using the mouse events handed to it.
 * press() notes the pointer and the row's x, and follow() measures each later event against them,
 * leaving events to the row until the slide begins.
 */
#include "widgets/row_swipe.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zelmo {

void RowSwipe::press(QWidget *row, const QMouseEvent *mouse)
{
    if (mouse->button() != Qt::LeftButton)
        return;
    m_row = row;
    m_from = mouse->globalPosition();
    m_x = row->x();
    m_sliding = false;
}

RowSwipe::Outcome RowSwipe::follow(QWidget *row, const QMouseEvent *mouse)
{
    if (m_row != row || !(mouse->buttons() & Qt::LeftButton || mouse->type() == QEvent::MouseButtonRelease))
        return Outcome::Passed;
    const QPointF moved = mouse->globalPosition() - m_from;
    if (mouse->type() == QEvent::MouseMove) {
        // A move of (-15, 4) starts the slide; (-15, 20) is mostly vertical and does not.
        if (!m_sliding && moved.x() < -12 && std::abs(moved.x()) > std::abs(moved.y())) {
            m_sliding = true;
            // The row lets go of its press: the swipe is no click.
            QMouseEvent away(QEvent::MouseButtonRelease, QPointF(-1e4, -1e4), QPointF(-1e4, -1e4), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier);
            // sendEvent() delivers at once. Should the release come back to follow(), the cleared
            // row makes it pass instead of ending the swipe.
            m_row = nullptr;
            QCoreApplication::sendEvent(row, &away);
            m_row = row;
        }
        if (!m_sliding)
            return Outcome::Passed;
        row->move(m_x + std::min(0, int(moved.x())), row->y());
        return Outcome::Sliding;
    }
    const bool sliding = m_sliding;
    m_row = nullptr;
    m_sliding = false;
    if (!sliding)
        return Outcome::Passed;
    row->move(m_x, row->y());
    // A row 300 px wide must be let go at least 120 px to the left.
    return -moved.x() >= row->width() * share ? Outcome::Swiped : Outcome::Back;
}

} // namespace zelmo
