#pragma once

#include "core/spending_bucket.h"
#include "core/type_scale.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace zelmo {

// The selected bucket's label and amount in a rounded box above its bar,
// kept inside the chart's width; it may rise above the chart by maxRise.
class BarBubblePainter {
public:
    static constexpr qreal padX = 10;
    static constexpr qreal padY = 6;
    static constexpr qreal radius = 9;
    static constexpr qreal gap = 6;
    static constexpr qreal maxRise = 12;

    SpendingBuckets buckets;
    qsizetype selected = 0;
    QString valueText;
    QColor fill;
    TextStyle textStyle;
    qreal textScale = 1;

    QString text() const;
    QSizeF textSize() const;
    // The box in the chart's canvas of this size (its top may be negative).
    QRectF box(const QSizeF &size) const;
    // The same from a known text size.
    QRectF box(const QSizeF &size, const QSizeF &textSize) const;

    void paint(QPainter &painter, const QSizeF &size) const;
};

} // namespace zelmo
