#include "widgets/rounded_mask.h"

#include "core/squircle.h"

#include <QPolygonF>

namespace zelmo {

QRegion roundedMask(const QSize &size, qreal radius, bool topOnly)
{
    if (size.isEmpty())
        return QRegion();
    // A pixel whose centre lies a pixel inside the outline is wholly inside
    // it; the rest of the edge is the antialiased outline below.
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, topOnly ? 0 : -1);
    const qreal r = std::max<qreal>(radius - 1, 0);
    const QPainterPath path = topOnly ? Squircle::topPath(inner, r) : Squircle::path(inner, r);
    QRegion region(path.toFillPolygon().toPolygon());
    // The sides and the bottom of a sheet run to the edge.
    if (topOnly)
        region += QRegion(0, int(radius * Squircle::extent) + 1, size.width(), size.height());
    return region;
}

} // namespace zelmo
