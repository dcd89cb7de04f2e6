#pragma once

#include <QEasingCurve>

namespace zelmo {

// The app's named easing curves. The cubic ones are CSS-style Bezier curves
// from (0, 0) to (1, 1); Qt's own OutCubic and friends are other curves.
class Curves {
public:
    static QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2);

    static QEasingCurve linear() { return QEasingCurve(QEasingCurve::Linear); }
    static QEasingCurve easeIn() { return cubic(0.42, 0, 1, 1); }
    static QEasingCurve easeOut() { return cubic(0, 0, 0.58, 1); }
    static QEasingCurve easeInOut() { return cubic(0.42, 0, 0.58, 1); }
    static QEasingCurve easeInCubic() { return cubic(0.55, 0.055, 0.675, 0.19); }
    static QEasingCurve easeOutCubic() { return cubic(0.215, 0.61, 0.355, 1); }
    static QEasingCurve easeInOutCubic() { return cubic(0.645, 0.045, 0.355, 1); }
    static QEasingCurve easeOutBack() { return cubic(0.175, 0.885, 0.32, 1.275); }
    // The spring 2^(-10t) * sin((t - 0.1) * 2pi / 0.4) + 1, exactly 0 and 1 at
    // its ends.
    static QEasingCurve elasticOut();
    static qreal elasticOutAt(qreal t);
};

} // namespace zelmo
