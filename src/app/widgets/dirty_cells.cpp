/*
 * Rounds rectangles outward to the cells of a grid anchored at the area's top left corner. The
 * grid is kept as one flag per cell, row after row, and region() turns it into rectangles on
 * request. Marks only add up, so starting over takes a fresh object.
 */
#include "widgets/dirty_cells.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace zelmo {

// Both counts round up, so a partial last cell still counts: a width of 100 with cells of 32 gives
// (100 + 31) / 32 = 4 columns.
DirtyCells::DirtyCells(const QRect &area, int cell)
    : m_area(area),
      m_cell(std::max(1, cell)),
      m_columns(std::max(0, (area.width() + m_cell - 1) / m_cell)),
      m_rows(std::max(0, (area.height() + m_cell - 1) / m_cell)),
      m_marked(size_t(m_columns) * size_t(m_rows), false)
{
}

void DirtyCells::add(const QRectF &rect)
{
    if (rect.isEmpty() || m_marked.empty())
        return;
    const auto column = [this](qreal x) {
        return std::clamp(int(std::floor((x - m_area.left()) / m_cell)), 0, m_columns - 1);
    };
    const auto row = [this](qreal y) {
        return std::clamp(int(std::floor((y - m_area.top()) / m_cell)), 0, m_rows - 1);
    };
    // Without this test the clamping would mark border cells for a rectangle wholly outside.
    // QRect's right() and bottom() lie one short of the real edge, hence the + 1.
    if (rect.right() < m_area.left() || rect.bottom() < m_area.top() || rect.left() > m_area.right() + 1 ||
        rect.top() > m_area.bottom() + 1)
        return;
    for (int r = row(rect.top()); r <= row(rect.bottom()); ++r)
        for (int c = column(rect.left()); c <= column(rect.right()); ++c)
            m_marked[size_t(r) * size_t(m_columns) + size_t(c)] = true;
}

QRegion DirtyCells::region() const
{
    // Each row's runs of marked cells, rows in order: the banded form
    // QRegion::setRects takes as it is.
    std::vector<QRect> rects;
    for (int r = 0; r < m_rows; ++r) {
        const int top = m_area.top() + r * m_cell;
        const int height = std::min(m_cell, m_area.bottom() + 1 - top);
        for (int c = 0; c < m_columns;) {
            if (!m_marked[size_t(r) * size_t(m_columns) + size_t(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < m_columns && m_marked[size_t(r) * size_t(m_columns) + size_t(c)])
                ++c;
            const int left = m_area.left() + first * m_cell;
            // The last column is cut at the area's edge: in a width of 100 its cell runs from 96
            // to 100, not to 128.
            const int right = std::min(m_area.left() + c * m_cell, m_area.right() + 1);
            rects.emplace_back(left, top, right - left, height);
        }
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace zelmo
