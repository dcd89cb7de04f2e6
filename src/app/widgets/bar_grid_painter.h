#pragma once

#include "core/spending_bucket.h"
#include "core/type_scale.h"

#include <QColor>
#include <QList>
#include <QSizeF>

class QPainter;

namespace zelmo {

// The still layer of the bar chart: five horizontal lines, the last one the
// base line, and the labels of every few buckets below it.
class BarGridPainter {
public:
    static constexpr int lines = 5;
    static constexpr qreal lineWidth = 0.6;
    static constexpr qreal labelGap = 6;

    SpendingBuckets buckets;
    QColor lineColour;
    TextStyle labelStyle;
    qreal textScale = 1;

    // Every step-th bucket has a label, so that at most about eight show.
    static qsizetype labelStep(qsizetype count);
    // The heights of the lines, top first.
    static QList<qreal> lineHeights(qreal chartHeight);

    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const BarGridPainter &old) const { return !(*this == old); }

    bool operator==(const BarGridPainter &other) const = default;
};

} // namespace zelmo
