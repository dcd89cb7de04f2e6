#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

namespace zelmo {

// One ring of a progress ring: its fraction, colour and optional gradient end.
struct RingSpec {
    qreal fraction = 0;
    QColor color;
    std::optional<QColor> color2;

    bool operator==(const RingSpec &other) const = default;
};

// Draws concentric progress rings, outermost first: a faint full track and,
// from twelve o'clock clockwise, a round-capped arc shaded along its sweep,
// with an optional soft glow beneath.
class RingsPainter {
public:
    QList<RingSpec> rings;
    qreal stroke = 4;
    qreal gap = 0;
    qreal glow = 0;

    void paint(QPainter &painter, const QSizeF &size) const;
    // Only the glow, which reaches past the painter's area by glowReach().
    void paintGlow(QPainter &painter, const QSizeF &size) const;
    qreal glowReach() const { return stroke * 0.7 * glow * 3; }
    // The rings without their glow.
    void paintRings(QPainter &painter, const QSizeF &size) const;
    // True when a painter with these values draws differently.
    bool shouldRepaint(const RingsPainter &old) const;
};

} // namespace zelmo
