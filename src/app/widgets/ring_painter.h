#pragma once

#include "core/ring_part.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>

#include <optional>

class QPainter;

namespace zelmo {

// A donut of parts that sweeps in clockwise from twelve o'clock as the
// progress runs from 0 to 1, growing slightly as it does; each part's label
// pops in once the sweep has passed the middle of its segment. The total and
// the label layouts are made once, with the painter.
class RingPainter {
public:
    static constexpr qreal stroke = 40;
    static constexpr qreal inset = 22;
    static constexpr qreal gap = 3;
    static constexpr qreal labelPixels = 11;

    // A drawn arc, in radians clockwise from twelve o'clock.
    struct Arc {
        qsizetype part;
        qreal from;
        qreal to;
    };
    // A label's middle, around the ring's centre before the ring's scale.
    struct LabelPlace {
        qsizetype part;
        QPointF centre;
        qreal scale;
    };

    explicit RingPainter(RingParts parts = {});

    qreal progress = 1;

    const RingParts &parts() const { return m_parts; }
    double total() const { return m_total; }

    static qreal radius(const QSizeF &size) { return std::min(size.width(), size.height()) / 2 - inset; }
    // The angle revealed so far, and the ring's scale.
    qreal revealed() const;
    qreal scale() const;
    QList<Arc> arcs(const QSizeF &size) const;
    QList<LabelPlace> labelPlaces(const QSizeF &size) const;
    // A label's laid-out size (empty for a part without one).
    QSizeF labelSize(qsizetype part) const;

    void paint(QPainter &painter, const QSizeF &size) const;
    // Besides every tick of the progress.
    bool shouldRepaint(const RingPainter &old) const;

private:
    RingParts m_parts;
    double m_total = 0;
    QFont m_font;
    QList<std::optional<QStaticText>> m_labels;
};

} // namespace zelmo
