#pragma once

#include "core/spending_bucket.h"

#include <QSizeF>

namespace zelmo {

// The layout the layers of the bar chart share, from the canvas size and
// the buckets: the chart's area above the labels, each bucket's slot and the
// amount at the chart's top (room above the largest bar for its overshoot).
class BarPlan {
public:
    static constexpr qreal labelRoom = 26;
    static constexpr qreal headroom = 1.15;

    BarPlan(const QSizeF &size, const SpendingBuckets &buckets);

    qreal width() const { return m_width; }
    qreal chartHeight() const { return m_chartHeight; }
    qreal slotWidth() const { return m_slot; }
    qreal top() const { return m_top; }
    qsizetype count() const { return m_count; }

    // The middle of a bucket's slot.
    qreal centre(qsizetype index) const { return (qreal(index) + 0.5) * m_slot; }
    // A bucket's bar at its full height (0 when there is nothing to draw).
    qreal fullHeight(double amount) const;
    // The bucket under a horizontal position, clamped into the chart.
    qsizetype indexAt(qreal x) const;
    // Where a box of this width centred on a slot lies, kept inside the canvas.
    qreal clampedLeft(qsizetype index, qreal boxWidth) const;

private:
    qreal m_width;
    qreal m_chartHeight;
    qreal m_slot;
    qreal m_top;
    qsizetype m_count;
};

} // namespace zelmo
