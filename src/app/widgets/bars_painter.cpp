/*
 * Draws the bars at one moment of their growth. The overall progress becomes a local progress for
 * each bar, the easing curve turns that into a share of the full height, and barRect stands the
 * result on the base line of the BarPlan.
 */
#include "widgets/bars_painter.h"

#include "core/curves.h"
#include "widgets/bar_plan.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelmo {

namespace {

// Overshoots past 1 before it settles.
QEasingCurve growth()
{
    return Curves::cubic(0.22, 1.28, 0.36, 1.0);
}

QPainterPath roundedTop(const QRectF &bar, qreal radius)
{
    // A bar lower than its corner radius, as at the start of its growth, gets smaller corners, so
    // the arcs do not reach below the base line.
    const qreal r = std::min(radius, bar.height());
    QPainterPath path;
    path.moveTo(bar.left(), bar.bottom());
    path.lineTo(bar.left(), bar.top() + r);
    // Qt counts angles counterclockwise, so the negative sweep runs clockwise from the left side
    // up to the top edge.
    path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(bar.right() - r, bar.top());
    path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(bar.right(), bar.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

qreal BarsPainter::barWidth(qsizetype count, qreal slotWidth)
{
    return std::min(count <= 20 ? 14.0 : 6.0, 0.7 * slotWidth);
}

qreal BarsPainter::localProgress(qsizetype index, qsizetype count, qreal progress)
{
    // Delays spread over the first 0.42 of the progress and each bar grows for the remaining 0.58.
    // The third of five waits 0.21, so at 0.5 it is at 0.29 / 0.58 = 0.5; the last one ends
    // exactly at 1. A single bar has no delay, which also avoids dividing by zero.
    const qreal delay = count > 1 ? qreal(index) * stagger / qreal(count - 1) : 0;
    return std::clamp((progress - delay) / (1 - stagger), 0.0, 1.0);
}

qreal BarsPainter::eased(qreal local)
{
    if (local <= 0)
        return 0;
    if (local >= 1)
        return 1;
    return growth().valueForProgress(local);
}

QRectF BarsPainter::barRect(const BarPlan &plan, qsizetype index) const
{
    const qreal full = plan.fullHeight(buckets[index].amount);
    const qreal local = localProgress(index, buckets.size(), progress);
    if (full <= 0 || local <= 0)
        return {};
    // The easing may pass 1, so the height is capped to keep the overshoot inside the chart.
    const qreal height = std::min(full * eased(local), plan.chartHeight());
    const qreal width = barWidth(buckets.size(), plan.slotWidth());
    return QRectF(plan.centre(index) - width / 2, plan.chartHeight() - height, width, height);
}

QColor BarsPainter::colourOf(qsizetype index) const
{
    // Without a selection all bars keep the full colour.
    if (!selected || *selected == index)
        return colour;
    QColor faded = colour;
    faded.setAlphaF(colour.alphaF() * dimmed);
    return faded;
}

void BarsPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const BarPlan plan(size, buckets);
    const qreal radius = cornerRadius(barWidth(buckets.size(), plan.slotWidth()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        const QRectF bar = barRect(plan, i);
        if (bar.isEmpty())
            continue;
        painter.setBrush(colourOf(i));
        painter.drawPath(roundedTop(bar, radius));
    }
    painter.restore();
}

bool BarsPainter::shouldRepaint(const BarsPainter &old) const
{
    return progress != old.progress || buckets != old.buckets || colour != old.colour || selected != old.selected;
}

} // namespace zelmo
