/*
 * Draws a group straight onto the painter when it is fully opaque, skips it at zero opacity, and
 * otherwise paints it into a transparent image that is blended once. The callback therefore runs
 * at most once per call.
 */
#include "widgets/painter_layer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace zelmo {

void PainterLayer::draw(QPainter &painter, const QRectF &box, qreal opacity,
                        const std::function<void(QPainter &)> &paint)
{
    if (opacity <= 0)
        return;
    if (opacity >= 1) {
        painter.save();
        paint(painter);
        painter.restore();
        return;
    }
    // Drawn apart at the device's pixel density, then laid on at its
    // opacity where the group would have been.
    const QTransform world = painter.worldTransform();
    const QRect area = world.mapRect(box).toAlignedRect();
    if (area.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // In device pixels: an area of 50 by 20 at ratio 2 needs 100 by 40.
    QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.setRenderHints(painter.renderHints());
        inner.setFont(painter.font());
        // World first, then the shift: a point mapped to (110, 60) with the area at (100, 50)
        // lands at (10, 10).
        inner.setWorldTransform(world * QTransform::fromTranslate(-area.x(), -area.y()));
        paint(inner);
    }
    painter.save();
    // The area is already in mapped coordinates; keeping the transform would apply it twice.
    painter.setWorldTransform(QTransform());
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace zelmo
