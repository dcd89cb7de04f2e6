/*
 * Draws an icon centred on a round hover or press highlight, with a focus ring when one is due.
 * Clicks, the down state and key handling come from QAbstractButton, while colours are read from
 * the look at each paint.
 */
#include "widgets/icon_button.h"

#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

IconButton::IconButton(const QString &icon, const QString &label, int iconSize, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_size(iconSize)
{
    setAccessibleName(label);
    setToolTip(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setInk(Ink ink)
{
    m_ink = ink;
    update();
}

// Changes the picture alone: the label given at construction stays as tool tip and accessible
// name, so a button whose meaning changes needs those set as well.
void IconButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

QSize IconButton::sizeHint() const
{
    // Leaves at least 6 on each side of the icon: with a minimum of 44, an icon of 22 gives 44 and
    // one of 40 gives 52.
    const int min = Look::of(this).theme().metrics.iconButtonMin;
    return QSize(std::max(min, m_size + 12), std::max(min, m_size + 12));
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = Look::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? theme.pressedOverlay() : theme.hoverOverlay());
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        FocusRing::paint(painter, ring, this);
    }
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    Icons::paint(painter, m_icon, box, isEnabled() ? theme.ink(m_ink) : theme.ios().tertiaryLabel);
}

} // namespace zelmo
