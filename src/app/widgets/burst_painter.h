#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>

class QPainter;
class QRandomGenerator;

namespace zelmo {

// The small shower of a thing done: particles fly out of a point fast, slow
// down, fall and fade out over one second.
class BurstPainter {
public:
    static constexpr int durationMs = 1000;

    struct Particle {
        qreal angle = 0;    // rad, clockwise from 3 o'clock
        qreal distance = 0; // px
        qreal size = 0;     // px
        qreal spin = 0;
        QColor color;
        bool circle = true; // else a short rounded bar
    };

    // colors must not be empty.
    static QList<Particle> particles(int count, const QList<QColor> &colors, QRandomGenerator &random);

    // The burst at progress t (0 to 1) around origin.
    static void paint(QPainter &painter, QPointF origin, const QList<Particle> &particles, qreal t);

    // Every particle's opacity at t: whole at the start, none at the end.
    static qreal opacity(qreal t);
    // Where a particle is at t.
    static QPointF position(QPointF origin, const Particle &particle, qreal t);
    // What a particle covers at t, its antialiased edge included.
    static QRectF bounds(QPointF origin, const Particle &particle, qreal t);
    // What the burst covers at t within the area, in whole cells of a grid
    // (none once it has faded out).
    static QRegion region(QPointF origin, const QList<Particle> &particles, qreal t, const QRect &area);
    // What the burst covers over its whole flight within the area, in the
    // same cells.
    static QRegion reach(QPointF origin, const QList<Particle> &particles, const QRect &area);
};

} // namespace zelmo
