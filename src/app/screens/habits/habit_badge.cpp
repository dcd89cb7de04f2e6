/*
 * Paints a habit's circle and glyph with a painter the caller supplies, keeping no state of its
 * own; paint draws the circle and then calls paintGlyph, which also works alone.
 */
#include "screens/habits/habit_badge.h"

#include "core/habit_glyph.h"
#include "screens/habits/habit_palette.h"
#include "widgets/icons.h"

#include <QPainter>

namespace zelmo {

void HabitBadge::paint(QPainter &painter, const QRectF &circle, int icon, int color, const QString &name)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HabitPalette::at(color));
    painter.drawEllipse(circle);
    // Restored before the glyph, so paintGlyph starts from the caller's own pen, brush and render
    // hints.
    painter.restore();
    paintGlyph(painter, circle, icon, name, Qt::white, circle.width() * 0.55);
}

void HabitBadge::paintGlyph(QPainter &painter, const QRectF &box, int icon, const QString &name, const QColor &colour,
                            qreal symbolSize)
{
    const HabitGlyph glyph = habitGlyph(icon, name);
    if (glyph.kind == HabitGlyph::Symbol) {
        const QRectF rect(box.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
        Icons::paint(painter, glyph.symbolName, rect, colour);
        return;
    }
    QFont font = painter.font();
    // The letter is a little smaller than a symbol: a 40 px circle gives a symbol size of 22 and a
    // letter of 19 px.
    font.setPixelSize(qMax(1, qRound(symbolSize * 0.85)));
    font.setWeight(QFont::Bold);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, glyph.letter);
    painter.restore();
}

} // namespace zelmo
