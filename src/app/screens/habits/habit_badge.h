#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace zelmo {

// How a habit is drawn as a badge: a circle in its palette colour with its
// glyph in white (one of the habit symbols, or the first letter of its
// name). Rows and the form's symbol tiles paint with it.
class HabitBadge {
public:
    static void paint(QPainter &painter, const QRectF &circle, int icon, int color, const QString &name);
    // The glyph alone, centred in the box, a symbol at symbolSize.
    static void paintGlyph(QPainter &painter, const QRectF &box, int icon, const QString &name, const QColor &colour,
                           qreal symbolSize);
};

} // namespace zelmo
