#include "core/squircle.h"

#include <algorithm>

namespace zelmo {

namespace {

// One corner as three cubic segments, the known approximation of the
// continuous corner. The corner is described for the top-right one in a
// frame where (0, 0) is the corner point, x runs back along the top edge and
// y down the right edge; map() turns it into the real corner.
template<typename Map>
void corner(QPainterPath &path, qreal r, Map map)
{
    path.cubicTo(map(1.08849323 * r, 0), map(0.86840689 * r, 0), map(0.66993427 * r, 0.06549600 * r));
    path.cubicTo(map(0.37282392 * r, 0.16905899 * r), map(0.16906013 * r, 0.37282401 * r),
                 map(0.06549600 * r, 0.66993427 * r));
    path.cubicTo(map(0, 0.86840701 * r), map(0, 1.08849299 * r), map(0, Squircle::extent * r));
}

qreal fitRadius(const QRectF &rect, qreal radius)
{
    const qreal limit = std::min(rect.width(), rect.height()) / 2 / Squircle::extent;
    return std::clamp(radius, 0.0, limit);
}

QPainterPath build(const QRectF &rect, qreal radius, bool bottom)
{
    QPainterPath path;
    const qreal r = fitRadius(rect, radius);
    const qreal e = Squircle::extent * r;
    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + e, t);
    path.lineTo(rt - e, t);
    corner(path, r, [&](qreal along, qreal down) { return QPointF(rt - along, t + down); });
    if (bottom) {
        path.lineTo(rt, b - e);
        corner(path, r, [&](qreal along, qreal down) { return QPointF(rt - down, b - along); });
        path.lineTo(l + e, b);
        corner(path, r, [&](qreal along, qreal down) { return QPointF(l + along, b - down); });
    } else {
        path.lineTo(rt, b);
        path.lineTo(l, b);
    }
    path.lineTo(l, t + e);
    corner(path, r, [&](qreal along, qreal down) { return QPointF(l + down, t + along); });
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath Squircle::path(const QRectF &rect, qreal radius)
{
    return build(rect, radius, true);
}

QPainterPath Squircle::topPath(const QRectF &rect, qreal radius)
{
    return build(rect, radius, false);
}

} // namespace zelmo
