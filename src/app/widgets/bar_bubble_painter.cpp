/*
 * Places and draws the box with the selected bucket's label and amount. The text is measured
 * first, then BarPlan turns the selection and that size into a position, so the box lines up with
 * the bars drawn from the same plan.
 */
#include "widgets/bar_bubble_painter.h"

#include "widgets/bar_plan.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelmo {

QString BarBubblePainter::text() const
{
    // With no valid selection the amount stands alone, without a label.
    if (selected < 0 || selected >= buckets.size())
        return valueText;
    return buckets[selected].label + QStringLiteral("   ") + valueText;
}

QSizeF BarBubblePainter::textSize() const
{
    const QFontMetricsF metrics(textStyle.font(textScale));
    return QSizeF(metrics.horizontalAdvance(text()), metrics.height());
}

QRectF BarBubblePainter::box(const QSizeF &size) const
{
    return box(size, textSize());
}

QRectF BarBubblePainter::box(const QSizeF &size, const QSizeF &textSize) const
{
    const BarPlan plan(size, buckets);
    const QSizeF boxSize(textSize.width() + 2 * padX, textSize.height() + 2 * padY);
    const double amount = selected >= 0 && selected < buckets.size() ? buckets[selected].amount : 0;
    const qreal full = std::max(0.0, plan.fullHeight(amount));
    // The box sits a gap above the bar until it meets the rise limit: chart 174, bar 151, box 32
    // and gap 6 give -15, which is held at -12.
    const qreal top = std::max(plan.chartHeight() - full - boxSize.height() - gap, -maxRise);
    return QRectF(QPointF(plan.clampedLeft(selected, boxSize.width()), top), boxSize);
}

void BarBubblePainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QFont font = textStyle.font(textScale);
    const QFontMetricsF metrics(font);
    const QString line = text();
    const QRectF area = box(size, QSizeF(metrics.horizontalAdvance(line), metrics.height()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, radius, radius);
    painter.setFont(font);
    painter.setPen(textStyle.color);
    // Text drawn at a point starts on its baseline, hence the ascent below the padding.
    painter.drawText(QPointF(area.left() + padX, area.top() + padY + metrics.ascent()), line);
    painter.restore();
}

} // namespace zelmo
