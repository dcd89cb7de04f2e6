/*
 * Turns the canvas size and the amounts into the shared measures of the chart, worked out once in
 * the constructor.
 */
#include "widgets/bar_plan.h"

#include <algorithm>
#include <cmath>

namespace zelmo {

BarPlan::BarPlan(const QSizeF &size, const SpendingBuckets &buckets)
    : m_width(size.width()),
      m_chartHeight(size.height() - labelRoom),
      m_slot(buckets.isEmpty() ? size.width() : size.width() / qreal(buckets.size())),
      m_top(0),
      m_count(buckets.size())
{
    double largest = 0;
    for (const SpendingBucket &bucket : buckets)
        largest = std::max(largest, bucket.amount);
    // With a largest amount of 100 the top stands for 115; without a positive amount it stays 0
    // and fullHeight gives 0 instead of dividing by it.
    m_top = largest * headroom;
}

qreal BarPlan::fullHeight(double amount) const
{
    if (m_top <= 0)
        return 0;
    return amount / m_top * m_chartHeight;
}

qsizetype BarPlan::indexAt(qreal x) const
{
    if (m_count <= 0 || m_width <= 0)
        return 0;
    const qsizetype index = qsizetype(std::floor(x / m_width * qreal(m_count)));
    return std::clamp<qsizetype>(index, 0, m_count - 1);
}

qreal BarPlan::clampedLeft(qsizetype index, qreal boxWidth) const
{
    const qreal left = centre(index) - boxWidth / 2;
    // The inner maximum keeps the upper bound from falling below the lower one when the box is
    // wider than the canvas.
    return std::clamp(left, 0.0, std::max(0.0, m_width - boxWidth));
}

} // namespace zelmo
