/*
 * Draws one habit as a filled circle in its palette colour with a white glyph on top. setHabit
 * stores the icon, colour index and name and asks for a repaint; paintEvent then fills the circle
 * and leaves the symbol or letter to the static paintGlyph, which takes all it needs as arguments.
 */
#include "screens/habit_badge.h"

#include "core/habit_glyph.h"
#include "screens/habit_palette.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

HabitBadge::HabitBadge(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    // Clicks pass through to the widget beneath, so a badge lying on a clickable row does not
    // swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HabitBadge::setHabit(int icon, int color, const QString &name)
{
    if (icon == m_icon && color == m_color && name == m_name)
        return;
    m_icon = icon;
    m_color = color;
    m_name = name;
    update();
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
    // QFont takes no pixel size below 1, hence the floor. At diameter 38 the symbol size is 20.9
    // and the letter gets 18 px.
    font.setPixelSize(qMax(1, qRound(symbolSize * 0.85)));
    font.setWeight(QFont::Bold);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, glyph.letter);
    painter.restore();
}

void HabitBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HabitPalette::at(m_color));
    const QRectF box(0, 0, m_diameter, m_diameter);
    painter.drawEllipse(box);
    painter.setFont(Look::of(this).font(TextRole::BodyLarge));
    paintGlyph(painter, box, m_icon, m_name, Qt::white, m_diameter * 0.55);
}

} // namespace zelmo
