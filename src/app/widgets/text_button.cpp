/*
 * Draws a button that is just its label, with an overlay while hovered or pressed and a ring for
 * focus. labelFont() joins the current Look's style with the button's own weight and size, and
 * both the size hints and the painting use it, so the text measured is the text drawn. Setters
 * that change the label's measure ask for a new geometry, while the colour setters only repaint.
 */
#include "widgets/text_button.h"

#include "core/squircle.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

constexpr int padH = 12;
constexpr int padV = 8;

} // namespace

TextButton::TextButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    // Makes Qt repaint when the pointer enters or leaves, which the overlay needs because
    // paintEvent() reads underMouse().
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void TextButton::setWeight(int weight)
{
    m_weight = weight;
    updateGeometry();
    update();
}

void TextButton::setSize(qreal px)
{
    m_size = px;
    updateGeometry();
    update();
}

void TextButton::setInk(Ink ink)
{
    m_ink = ink;
    update();
}

void TextButton::setColorOverride(const QColor &colour)
{
    m_color = colour;
    update();
}

void TextButton::setShrinkToFit(bool on)
{
    m_shrink = on;
    updateGeometry();
}

QFont TextButton::labelFont() const
{
    const Look &look = Look::of(this);
    TextStyle style = look.style(TextRole::BodyLarge).withWeight(m_weight);
    if (m_size)
        style.size = *m_size;
    return look.font(style);
}

QSize TextButton::sizeHint() const
{
    const QSize min = Look::of(this).theme().metrics.textButtonMin;
    const QFontMetricsF metrics(labelFont());
    // Rounded up so the label is not cut at its own hint: an advance of 50.3 gives 51 + 24 = 75,
    // which leaves 51 for the text.
    const int w = int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * padH;
    const int h = int(std::ceil(metrics.height())) + 2 * padV;
    return QSize(std::max(w, min.width()), std::max(h, min.height()));
}

QSize TextButton::minimumSizeHint() const
{
    const QSize min = Look::of(this).theme().metrics.textButtonMin;
    // A shrinking label lets a layout squeeze the button down to the theme's minimum width, but
    // the height stays that of the unscaled text.
    return m_shrink ? QSize(min.width(), sizeHint().height()) : sizeHint();
}

void TextButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.fillPath(Squircle::path(QRectF(rect()), theme.metrics.textButtonRadius),
                         isDown() ? theme.pressedOverlay() : theme.hoverOverlay());
    }
    // The ring runs one pixel inside the edge, with the radius cut by the same amount to follow
    // the button's outline.
    if (FocusRing::shows(this))
        FocusRing::paint(painter,
                         Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), theme.metrics.textButtonRadius - 1),
                         this);
    QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal room = width() - 2 * padH;
    const qreal natural = metrics.horizontalAdvance(text());
    // Scales around the button's centre, so the label stays centred: 80 px of room for a 100 px
    // label gives 0.8. Without the check on room, a button narrower than its padding would get a
    // zero or negative scale.
    if (m_shrink && natural > room && room > 0) {
        painter.translate(width() / 2.0, height() / 2.0);
        const qreal s = room / natural;
        painter.scale(s, s);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    painter.setFont(font);
    // A colour override wins over the ink, but a disabled button ignores both.
    painter.setPen(isEnabled() ? m_color.value_or(theme.ink(m_ink)) : theme.ios().tertiaryLabel);
    const QString label = m_shrink ? text() : metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(room, 0));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, label);
}

bool TextButton::event(QEvent *event)
{
    // Another look can change the font and the minimum size, so the hints must be asked for again.
    if (event->type() == Look::changeEvent())
        updateGeometry();
    return QAbstractButton::event(event);
}

} // namespace zelmo
