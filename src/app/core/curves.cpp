/*
 * Builds Bezier easing curves from two control points, and a spring curve from a plain function.
 */
#include "core/curves.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace zelmo {

QEasingCurve Curves::cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

qreal Curves::elasticOutAt(qreal t)
{
    if (t <= 0)
        return 0;
    // The formula alone would end at 1 + 1/1024 here. In between it overshoots: t = 0.25 gives
    // 1.125.
    if (t >= 1)
        return 1;
    return std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * std::numbers::pi / 0.4) + 1;
}

QEasingCurve Curves::elasticOut()
{
    QEasingCurve curve;
    curve.setCustomType(&Curves::elasticOutAt);
    return curve;
}

} // namespace zelmo
