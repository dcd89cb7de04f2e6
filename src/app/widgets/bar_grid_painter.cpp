/*
 * Draws the horizontal lines and the bucket labels below them. Both follow BarPlan, so the last
 * line is the base the bars stand on and the labels sit in the room the plan keeps free.
 */
#include "widgets/bar_grid_painter.h"

#include "widgets/bar_plan.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zelmo {

qsizetype BarGridPainter::labelStep(qsizetype count)
{
    // Rounds up: 30 buckets give 37 / 8 = 4, so labels 0, 4 and on to 28, eight in all. The lower
    // bound of 1 keeps the loop in paint advancing.
    return std::clamp<qsizetype>((count + 7) / 8, 1, 100);
}

QList<qreal> BarGridPainter::lineHeights(qreal chartHeight)
{
    QList<qreal> heights;
    // A chart 200 high gets lines at 0, 50, 100, 150 and 200.
    for (int i = 0; i < lines; ++i)
        heights.append(qreal(i) * chartHeight / (lines - 1));
    return heights;
}

void BarGridPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const BarPlan plan(size, buckets);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lineColour, lineWidth));
    for (qreal y : lineHeights(plan.chartHeight()))
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));

    const QFont font = labelStyle.font(textScale);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(labelStyle.color);
    const qreal baseline = plan.chartHeight() + labelGap + metrics.ascent();
    const qsizetype step = labelStep(buckets.size());
    for (qsizetype i = 0; i < buckets.size(); i += step) {
        const QString &label = buckets[i].label;
        const qreal left = plan.clampedLeft(i, metrics.horizontalAdvance(label));
        painter.drawText(QPointF(left, baseline), label);
    }
    painter.restore();
}

} // namespace zelmo
