/*
 * Paints a selectable chip and measures it from the same parts: padding, optional icon, label and
 * optional badge. Selection is the button's checked state, which the owner sets; the colour
 * getters combine it with the chip's own colours and the theme, looked up afresh on each call.
 * Setters that affect the width also call updateGeometry, while the colour setters only repaint.
 * The focus and mouse handlers record how the focus arrived, which decides whether the ring is
 * drawn.
 */
#include "widgets/choice_chip.h"

#include "core/squircle.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

constexpr qreal radius = 10;

} // namespace

ChoiceChip::ChoiceChip(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    // Checkable so that isChecked() can hold the selection; the empty nextCheckState keeps a click
    // from toggling it.
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChoiceChip::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    updateGeometry();
    update();
}

void ChoiceChip::setSelected(bool on)
{
    setChecked(on);
    update();
}

void ChoiceChip::setIcon(const QString &name, int size)
{
    m_icon = name;
    m_iconSize = size;
    updateGeometry();
    update();
}

// The fixed fill and the token exclude each other: each setter clears the other's value, so the
// last call wins. An empty fill brings back the accent.
void ChoiceChip::setSelectedFill(const std::optional<QColor> &fill)
{
    m_selectedFill = fill;
    m_fillToken = nullptr;
    update();
}

void ChoiceChip::setSelectedFill(Token token)
{
    m_selectedFill.reset();
    // Kept as a pointer to a theme member, not as a colour, so a new theme is picked up at the
    // next paint.
    m_fillToken = token;
    update();
}

void ChoiceChip::setSelectedLabel(const std::optional<QColor> &colour)
{
    m_selectedLabel = colour;
    update();
}

void ChoiceChip::setIconColor(Token token)
{
    m_iconToken = token;
    update();
}

QFont ChoiceChip::labelFont() const
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    return look.font(look.style(TextRole::LabelLarge).withSize(theme.metrics.chipLabelSize).withWeight(500));
}

// The fills set on the chip count only while it is selected; then the token goes first, the fixed
// colour second and the accent last.
QColor ChoiceChip::fillColor() const
{
    const AppTheme &theme = Look::of(this).theme();
    if (!isSelected())
        return theme.ios().fill;
    if (m_fillToken)
        return theme.ios().*m_fillToken;
    return m_selectedFill.value_or(theme.accent());
}

QColor ChoiceChip::labelColor() const
{
    const AppTheme &theme = Look::of(this).theme();
    return isSelected() ? m_selectedLabel.value_or(QColor(Qt::white)) : theme.scheme.onSurface;
}

void ChoiceChip::setIconColor(const QColor &colour)
{
    m_iconColour = colour;
    update();
}

// A selected chip draws its icon in the label's colour. Otherwise the fixed colour comes before
// the token, whichever was set last, and the label's colour is the fallback.
QColor ChoiceChip::iconColor() const
{
    if (!isSelected() && m_iconColour)
        return *m_iconColour;
    if (isSelected() || !m_iconToken)
        return labelColor();
    return Look::of(this).theme().ios().*m_iconToken;
}

QSize ChoiceChip::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // These terms mirror the layout in paintEvent and must change together with it, or the label
    // is elided or leaves a gap. A label 50.3 wide with a 16 px icon needs 50.3 + 24 + 20 = 94.3,
    // rounded up to 95.
    qreal w = metrics.horizontalAdvance(text()) + 2 * padH;
    if (!m_badge.isEmpty())
        w += badgeGap + QFontMetricsF(badgeFont()).horizontalAdvance(m_badge);
    if (!m_icon.isEmpty())
        w += m_iconSize + iconGap;
    // Text 17.4 high gives 18 + 14 = 32 and is raised to the minimum of 34; text 22 high gives 36.
    const int h = std::max(minHeight, int(std::ceil(metrics.height())) + 14);
    return QSize(int(std::ceil(w)), h);
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = Look::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = Squircle::path(box, radius);
    painter.fillPath(shape, fillColor());
    // Pressed wins over hover, and a disabled chip shows neither.
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(shape, isDown() ? theme.pressedOverlay() : theme.hoverOverlay());
    if (showsFocusRing()) {
        QColor ring = theme.accent();
        ring.setAlphaF(isSelected() ? 0.9f : 0.6f);
        painter.setPen(QPen(isSelected() ? theme.scheme.onSurface : ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen is centred on the path, so moving the path in by 1 px keeps the whole ring
        // inside the chip; the radius shrinks by the same amount to keep the corners parallel.
        painter.drawPath(Squircle::path(box.adjusted(1, 1, -1, -1), radius - 1));
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    qreal x = padH;
    if (!m_icon.isEmpty()) {
        const QRectF icon(x, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
        Icons::paint(painter, m_icon, icon, iconColor());
        x += m_iconSize + iconGap;
    }
    painter.setFont(font);
    painter.setPen(labelColor());
    qreal badgeWidth = 0;
    if (!m_badge.isEmpty())
        badgeWidth = badgeGap + QFontMetricsF(badgeFont()).horizontalAdvance(m_badge);
    // The label gets what the icon, the paddings and the badge leave over: in a chip 100 px wide
    // with a 16 px icon, x is 32 and the box is 100 - 32 - 12 = 56 wide without a badge.
    const QRectF textBox(x, 0, width() - x - padH - badgeWidth, height());
    // The extra pixel is slack for fractional widths, so a label that just fits is not elided.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textBox.width() + 1);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (m_badge.isEmpty())
        return;
    painter.setFont(badgeFont());
    painter.setPen(badgeColor());
    // Measured from the text as shown, so the badge stays right behind a label that was cut short.
    const qreal badgeX = x + metrics.horizontalAdvance(shown) + badgeGap;
    painter.drawText(QRectF(badgeX, 0, width() - badgeX, height()), Qt::AlignVCenter | Qt::AlignLeft, m_badge);
}

void ChoiceChip::setBadge(const QString &badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    updateGeometry();
    update();
}

QColor ChoiceChip::badgeColor() const
{
    if (!isSelected())
        return Look::of(this).ios().secondaryLabel;
    QColor colour = labelColor();
    colour.setAlphaF(0.8f);
    return colour;
}

QFont ChoiceChip::badgeFont() const
{
    return labelFont();
}

void ChoiceChip::keyPressEvent(QKeyEvent *event)
{
    // The base class handles Space; Return and Enter are added here. Skipping auto-repeat makes a
    // held key click once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChoiceChip::focusInEvent(QFocusEvent *event)
{
    // Any reason but the mouse counts as keyboard focus, including focus set from code.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ChoiceChip::mousePressEvent(QMouseEvent *event)
{
    // A press on a chip that already has the focus brings no focus-in event, so the ring is
    // switched off here.
    m_keyboardFocus = false;
    QAbstractButton::mousePressEvent(event);
}

bool ChoiceChip::event(QEvent *event)
{
    // The label's font comes from the look, so a new look can change the size hint.
    if (event->type() == Look::changeEvent())
        updateGeometry();
    return QAbstractButton::event(event);
}

} // namespace zelmo
