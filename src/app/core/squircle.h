#pragma once

#include <QPainterPath>
#include <QRectF>

namespace zelmo {

// The rounded-superellipse ("continuous corner") outline of the app's cards,
// tiles and icons: the curve leaves each straight edge gradually instead of
// at the sharp join of a circular arc.
class Squircle {
public:
    // How far along each edge a corner of this radius reaches.
    static constexpr qreal extent = 1.52866483;

    static QPainterPath path(const QRectF &rect, qreal radius);
    // Only the top corners rounded (sheets).
    static QPainterPath topPath(const QRectF &rect, qreal radius);
};

} // namespace zelmo
