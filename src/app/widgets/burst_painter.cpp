/*
 * Computes a burst of particles as a pure function of the progress t: the random values are drawn
 * once in particles, and position, opacity and bounds derive the rest from them. Painting and the
 * repaint regions use the same functions, so a change to a particle's shape or path must reach
 * both.
 */
#include "widgets/burst_painter.h"

#include "core/curves.h"
#include "widgets/dirty_cells.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelmo {

QList<BurstPainter::Particle> BurstPainter::particles(int count, const QList<QColor> &colors, QRandomGenerator &random)
{
    auto u = [&random] { return random.generateDouble(); };
    QList<Particle> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.angle = u() * 2 * std::numbers::pi;
        p.distance = 70 + u() * 160;
        p.size = 4 + u() * 4;
        // The random number stays below 1, so with three colours 0.99 picks index 2; the minimum
        // guards the upper end.
        p.color = colors[std::min(int(colors.size()) - 1, int(u() * colors.size()))];
        p.spin = u() * 6;
        p.circle = u() < 0.5;
        list.append(p);
    }
    return list;
}

qreal BurstPainter::opacity(qreal t)
{
    // Fades slowly at first: 0.75 is left at half time, 0 at the end.
    return std::clamp(1 - t * t, 0.0, 1.0);
}

QPointF BurstPainter::position(QPointF origin, const Particle &particle, qreal t)
{
    static const QEasingCurve out = Curves::easeOutCubic();
    const qreal e = out.valueForProgress(std::clamp(t, 0.0, 1.0));
    // The flight outward eases out while the fall grows with the square of t: 40 px at half time,
    // 160 px at the end.
    return {origin.x() + std::cos(particle.angle) * particle.distance * e,
            origin.y() + std::sin(particle.angle) * particle.distance * e + 160 * t * t};
}

QRectF BurstPainter::bounds(QPointF origin, const Particle &particle, qreal t)
{
    // A bar turns about its centre: its half diagonal reaches furthest.
    const qreal reach = particle.circle ? particle.size / 2 : std::hypot(0.85, 0.4) * particle.size;
    const qreal r = reach + 1.5;
    return QRectF(position(origin, particle, t) - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

QRegion BurstPainter::region(QPointF origin, const QList<Particle> &particles, qreal t, const QRect &area)
{
    // Matches the early return in paint: nothing is drawn, so nothing needs repainting.
    if (opacity(t) <= 0)
        return {};
    DirtyCells cells(area);
    for (const Particle &p : particles)
        cells.add(bounds(origin, p, t));
    return cells.region();
}

QRegion BurstPainter::reach(QPointF origin, const QList<Particle> &particles, const QRect &area)
{
    // A particle's path over a short step is nearly straight: the box over
    // both ends of each step holds it.
    constexpr int steps = 60;
    DirtyCells cells(area);
    for (const Particle &p : particles) {
        QRectF last = bounds(origin, p, 0);
        for (int i = 1; i <= steps; ++i) {
            const QRectF next = bounds(origin, p, qreal(i) / steps);
            cells.add(last.united(next));
            last = next;
        }
    }
    return cells.region();
}

void BurstPainter::paint(QPainter &painter, QPointF origin, const QList<Particle> &particles, qreal t)
{
    const qreal a = opacity(t);
    if (a <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QTransform base = painter.transform();
    for (const Particle &p : particles) {
        QColor color = p.color;
        color.setAlphaF(float(a));
        painter.setBrush(color);
        // Each particle starts from the painter's original transform, so moves and turns do not
        // add up and the caller's own transform still applies.
        QTransform local = base;
        const QPointF at = position(origin, p, t);
        local.translate(at.x(), at.y());
        // Turning after the move spins the particle about its own centre, not about the painter's
        // origin.
        local.rotateRadians(p.spin * t * 5);
        painter.setTransform(local);
        if (p.circle)
            painter.drawEllipse(QPointF(), p.size / 2, p.size / 2);
        else
            painter.drawRoundedRect(QRectF(-p.size * 0.85, -p.size * 0.4, p.size * 1.7, p.size * 0.8), 2, 2);
    }
    painter.restore();
}

} // namespace zelmo
