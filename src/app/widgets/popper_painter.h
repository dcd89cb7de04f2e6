#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRegion>
#include <QSizeF>

class QPainter;

namespace zelmo {

class Confetti;

// One frame of the party popper: two poppers rise from the bottom corners,
// pop at 0.2 s, and throw the confetti across the window, which sways, falls
// and fades out over the last 0.7 s of the three seconds. Design units are
// scaled by scale() to logical pixels; angles are radians clockwise.
class PopperPainter {
public:
    static constexpr qreal seconds = 3.0;
    static constexpr qreal popAt = 0.2;

    struct Frame {
        QSizeF window;
        qreal progress = 0; // 0 to 1 over the three seconds
        qreal bottomInset = 0;
    };

    // Paints the frame over what the painter holds; returns how many papers
    // it drew (those far outside the window are skipped).
    static int paint(QPainter &painter, const Frame &frame, const Confetti &confetti, const QList<QColor> &colors);
    // What the frame covers within the area (the window's own rectangle),
    // in whole cells of a grid.
    static QRegion region(const Frame &frame, const Confetti &confetti, const QRect &area);

    // The design scale of a window: its shorter side over 400, kept within
    // 0.85 to 1.6.
    static qreal scale(QSizeF window);
    // Where the pieces leave the popper on that side.
    static QPointF mouth(bool left, QSizeF window, qreal bottomInset);
    // The confetti's opacity at t seconds.
    static qreal confettiOpacity(qreal t);
};

} // namespace zelmo
