#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace zelmo {

// Draws a group of shapes at one opacity, as one picture: where shapes of the
// group overlap, the lower one does not show through the upper one. The
// group is drawn on the painter's current transform, within `box`.
class PainterLayer {
public:
    static void draw(QPainter &painter, const QRectF &box, qreal opacity, const std::function<void(QPainter &)> &paint);
};

} // namespace zelmo
