/*
 * Paints the app icon in a squircle and, while floating, moves it with a looping animation from 0
 * to 1. Show, hide and look changes all lead to follow(), which starts or stops the loop. The
 * loop's values are thinned out before they cause a repaint, and paintEvent() turns the current
 * value into a shift and a tilt.
 */
#include "widgets/floating_icon.h"

#include "core/squircle.h"
#include "widgets/animation.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QMatrix4x4>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace zelmo {

FloatingIcon::FloatingIcon(int size, QWidget *parent) : QWidget(parent), m_size(size), m_loop(new Animation(this))
{
    // The extra 16 leaves 8 pixels on each side for the icon to move in without being clipped.
    setFixedSize(size + 16, size + 16);
    m_loop->setLooping(true);
    // The motion is slow (a few pixels over the period): a new picture every
    // 50 ms of it looks as smooth as one per frame and costs a third.
    connect(m_loop, &Animation::valueChanged, this, [this](qreal value) {
        // 50 ms of 7000 is a step of about 0.007; smaller ones are skipped. A value below the last
        // painted one means the loop has started over, and is painted at once.
        if (std::abs(value - m_painted) * periodMs < repaintMs && value >= m_painted)
            return;
        m_painted = value;
        update();
    });
    setAccessibleName(QString());
}

bool FloatingIcon::isFloating() const
{
    return m_loop->isRunning();
}

QTransform FloatingIcon::transformAt(qreal progress)
{
    const qreal theta = 2 * std::numbers::pi * progress;
    const qreal toDegrees = 180 / std::numbers::pi;
    QMatrix4x4 m;
    // This entry turns the depth that the rotations give into perspective; without it a tilt would
    // merely squash the icon.
    m(3, 2) = 0.0012f;
    m.translate(0, float(3 * std::sin(theta)));
    m.rotate(float(0.07 * std::sin(1 + theta) * toDegrees), 1, 0, 0);
    m.rotate(float(0.12 * std::cos(theta) * toDegrees), 0, 1, 0);
    return m.toTransform();
}

void FloatingIcon::follow()
{
    const bool floating = Look::of(this).motion().level() == 3 && isVisible();
    if (floating && !m_loop->isRunning())
        m_loop->start(0, 1, periodMs);
    else if (!floating && m_loop->isRunning())
        m_loop->jumpTo(0);
    update();
}

void FloatingIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(width() / 2.0, height() / 2.0);
    if (m_loop->isRunning()) {
        // The tilt turns about the origin, so the widget's centre is moved there first and back
        // afterwards.
        QTransform about = QTransform::fromTranslate(-centre.x(), -centre.y()) * transformAt(m_loop->value()) *
                           QTransform::fromTranslate(centre.x(), centre.y());
        painter.setTransform(about);
    }
    const QRectF box(centre.x() - m_size / 2.0, centre.y() - m_size / 2.0, m_size, m_size);
    // Drawn from its SVG once: the loop repaints every frame.
    if (m_icon.isNull() || m_icon.devicePixelRatio() != devicePixelRatioF())
        m_icon = Icons::appIcon(m_size, devicePixelRatioF());
    QBrush brush(m_icon);
    // A texture brush starts at the widget's origin, so it has to be shifted to the box or the
    // icon would be drawn out of place.
    brush.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(Squircle::path(box, 0.225 * m_size));
}

bool FloatingIcon::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == Look::changeEvent())
        follow();
    return handled;
}

} // namespace zelmo
