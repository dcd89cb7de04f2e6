#pragma once

#include "core/spending_bucket.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace zelmo {

class BarPlan;

// The moving layer of the bar chart: one bar per bucket standing on the base
// line, growing in one after another as the progress runs from 0 to 1 and
// overshooting a little before it settles. With a bucket selected the other
// bars fade back.
class BarsPainter {
public:
    static constexpr qreal stagger = 0.42;
    static constexpr qreal dimmed = 0.4;

    qreal progress = 1;
    SpendingBuckets buckets;
    QColor colour;
    std::optional<qsizetype> selected;

    // 14 px up to 20 buckets, 6 px from 21, never more than 0.7 of a slot.
    static qreal barWidth(qsizetype count, qreal slotWidth);
    static qreal cornerRadius(qreal barWidth) { return std::min(barWidth / 2, 5.0); }
    // A bar's own share of the progress: later bars start later.
    static qreal localProgress(qsizetype index, qsizetype count, qreal progress);
    static qreal eased(qreal local);
    // Where bucket index stands at this progress (empty when not drawn).
    QRectF barRect(const BarPlan &plan, qsizetype index) const;
    QColor colourOf(qsizetype index) const;

    void paint(QPainter &painter, const QSizeF &size) const;
    // Besides every tick of the progress.
    bool shouldRepaint(const BarsPainter &old) const;
};

} // namespace zelmo
