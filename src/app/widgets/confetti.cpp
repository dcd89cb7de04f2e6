/*
 * Makes the pieces of a throw from random draws and computes their flight from those numbers
 * alone. Each piece draws its own values first and the shared ones after, all from one generator,
 * so adding or moving a draw changes every later value for the same seed.
 */
#include "widgets/confetti.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

// The draws every piece makes after its own, in this order.
void throwFrom(Confetti::Thrown &piece, qreal minReach, QRandomGenerator &random)
{
    auto u = [&random] { return random.generateDouble(); };
    // Spreads the reach from minReach up to 1.02: a minimum of 0.12 and a draw of 0.5 give 0.12 +
    // 0.45 = 0.57 of the width.
    piece.reachX = minReach + u() * (1.02 - minReach);
    piece.reachY = 0.36 + 0.8 * u();
    piece.delay = 0.07 * u();
    piece.sway = 5 + 12 * u();
    piece.swaySpeed = 2.5 + 3 * u();
    piece.phase = 2 * std::numbers::pi * u();
}

} // namespace

QPointF Confetti::Thrown::at(QPointF origin, QSizeF window, qreal t) const
{
    // The share of the throw completed, from 0 towards 1: with a drag of 2.6 it is about 0.93
    // after one second. At t = 0 it is 0, which puts the piece exactly at the origin.
    const qreal e = 1 - std::exp(-drag * t);
    const qreal side = reachX * window.width() * e;
    const qreal x = origin.x() + (left ? side : -side) + std::sin(phase + swaySpeed * t) * sway * e;
    const qreal y = origin.y() - reachY * origin.y() * e + fall * (t - e / drag);
    return {x, y};
}

Confetti::Confetti(bool large, const QList<QColor> &colors, QRandomGenerator &random)
{
    auto u = [&random] { return random.generateDouble(); };
    const int papers = large ? papersLarge : papersNormal;
    const int streamers = large ? streamersLarge : streamersNormal;
    m_papers.reserve(papers);
    for (int i = 0; i < papers; ++i) {
        Paper p;
        p.color = colors[i % colors.size()];
        p.left = i % 2 == 0;
        p.width = 6 + 5 * u();
        p.height = 8 + 7 * u();
        // Five equally likely shapes, 0 to 4: a draw of 0.5 gives 2.
        p.shape = std::min(4, int(u() * 5));
        p.flipSpeed = 5 + 9 * u();
        p.spin = (u() - 0.5) * 6;
        p.fall = 190 + 190 * u();
        p.drag = 2.6 + 1.4 * u();
        throwFrom(p, 0.02, random);
        m_papers.append(p);
    }
    m_streamers.reserve(streamers);
    for (int i = 0; i < streamers; ++i) {
        Streamer s;
        s.color = colors[i % colors.size()];
        s.left = i % 2 == 0;
        s.wave = 5 + 5 * u();
        s.fall = 230 + 110 * u();
        s.drag = 2.4 + 0.8 * u();
        throwFrom(s, 0.12, random);
        m_streamers.append(s);
    }
}

} // namespace zelmo
