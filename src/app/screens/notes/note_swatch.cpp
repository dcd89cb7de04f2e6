/*
 * Paints one round colour choice and marks it when chosen. The index given at construction picks
 * both the accessible name and the fill, while the chosen mark comes from outside through
 * setChosen. A click does not change that mark here, so whoever listens for it has to call
 * setChosen.
 */
#include "screens/notes/note_swatch.h"

#include "screens/notes/note_color.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

NoteSwatch::NoteSwatch(int index, QWidget *parent) : QAbstractButton(parent), m_index(index)
{
    static const QStringList names{QStringLiteral("No colour"), QStringLiteral("Yellow"), QStringLiteral("Green"),
                                   QStringLiteral("Blue"),      QStringLiteral("Pink"),   QStringLiteral("Purple"),
                                   QStringLiteral("Orange")};
    setAccessibleName(names.value(index));
    setToolTip(names.value(index));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void NoteSwatch::setChosen(bool chosen)
{
    m_chosen = chosen;
    setAccessibleDescription(chosen ? QStringLiteral("Chosen") : QString());
    update();
}

void NoteSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look &look = Look::of(this);
    // The widget is 6 px larger than its dot: 36 px less 3 on each side leaves 30, and the focus
    // ring is drawn in that margin.
    const QRectF dot = QRectF(rect()).adjusted(3, 3, -3, -3);
    const QColor fill = m_index == 0 ? look.ios().fill : NoteColor::light(look.ios(), m_index);
    painter.setBrush(fill);
    if (m_chosen)
        painter.setPen(QPen(look.accent(), 2.5));
    else
        painter.setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.26)), 0.5));
    // A 2.5 px pen reaches 1.25 px beyond its path, so this inset keeps the chosen dot's outer
    // edge at 30 px.
    painter.drawEllipse(m_chosen ? dot.adjusted(1.25, 1.25, -1.25, -1.25) : dot);
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        FocusRing::paint(painter, ring, this);
    }
}

} // namespace zelmo
