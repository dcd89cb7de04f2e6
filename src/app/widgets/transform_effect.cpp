#include "widgets/transform_effect.h"

#include "core/squircle.h"

#include <QPainter>

namespace zelmo {

TransformEffect::TransformEffect(QObject *parent) : QGraphicsEffect(parent) {}

void TransformEffect::setTransform(const QTransform &transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    update();
}

void TransformEffect::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void TransformEffect::setMargin(qreal margin)
{
    m_margin = margin;
    updateBoundingRect();
}

void TransformEffect::setClip(qreal radius, bool topOnly)
{
    m_clipRadius = radius;
    m_clipTopOnly = topOnly;
    update();
}

QRectF TransformEffect::boundingRectFor(const QRectF &rect) const
{
    return rect.adjusted(-m_margin, -m_margin, m_margin, m_margin);
}

void TransformEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    if (m_transform.isIdentity() && m_opacity >= 1 && m_clipRadius < 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF centre = box.center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(painter->opacity() * m_opacity);
    QTransform about;
    about.translate(centre.x(), centre.y());
    painter->setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * m_transform * about, true);
    if (m_clipRadius < 0) {
        painter->drawPixmap(offset, pixmap);
    } else {
        const QRectF area(offset, pixmap.deviceIndependentSize());
        QBrush brush(pixmap);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawPath(m_clipTopOnly ? Squircle::topPath(area, m_clipRadius) : Squircle::path(area, m_clipRadius));
    }
    painter->restore();
}

} // namespace zelmo
