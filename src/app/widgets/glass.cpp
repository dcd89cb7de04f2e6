/*
 * Paints a squircle card behind one child and, when tappable, turns clicks and keys into tapped().
 * A left press sets m_pressed, which the painting shows as an overlay; the release clears it and
 * decides whether the tap counts. Colours are looked up on each paint, so a theme change needs
 * only a repaint.
 */
#include "widgets/glass.h"

#include "core/squircle.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

Glass::Glass(QWidget *child, QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(0);
    // Hover makes Qt repaint on enter and leave, which the underMouse() highlight in paintEvent()
    // relies on.
    setAttribute(Qt::WA_Hover);
    if (child)
        setChild(child);
}

void Glass::setChild(QWidget *child)
{
    // Deletion waits for the event loop, so a child can be replaced from one of its own signal
    // handlers.
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

void Glass::setInset(const QMargins &inset)
{
    m_layout->setContentsMargins(inset);
}

void Glass::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void Glass::setTappable(bool on)
{
    m_tappable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void Glass::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = Look::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Squircle::path(QRectF(rect()), m_radius);
    painter.fillPath(shape, theme.ios().card);
    if (m_tappable && (m_pressed || underMouse()))
        painter.fillPath(shape, m_pressed ? theme.pressedOverlay() : theme.hoverOverlay());
}

void Glass::mousePressEvent(QMouseEvent *event)
{
    if (!m_tappable || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void Glass::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tappable || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // A release outside the card cancels the tap; m_pressed is already cleared, so the highlight
    // goes either way.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void Glass::keyPressEvent(QKeyEvent *event)
{
    if (m_tappable &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Glass::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        update();
    return QWidget::event(event);
}

} // namespace zelmo
