#pragma once

#include <QRect>
#include <QRegion>

#include <vector>

class QRectF;

namespace zelmo {

// The union of many small rectangles as whole cells of a coarse grid over an
// area: a region of a few wide rectangles, quick to make and to paint in.
// Effects that fly pieces over the window repaint just that much of what
// lies beneath them.
class DirtyCells {
public:
    explicit DirtyCells(const QRect &area, int cell = 32);

    // Marks every cell the rectangle touches (what lies outside the area is
    // left out).
    void add(const QRectF &rect);
    QRegion region() const;

private:
    QRect m_area;
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<bool> m_marked;
};

} // namespace zelmo
