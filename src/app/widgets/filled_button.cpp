/*
 * Sizes and paints a push button from the current look. Font, metrics and colours are read from
 * Look at each call and not stored, and event() asks for a new layout when the look changes. The
 * enabled state and the destructive flag pick the fill, and keyboard focus adds a ring that the
 * fill shrinks to make room for.
 */
#include "widgets/filled_button.h"

#include "core/squircle.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zelmo {

FilledButton::FilledButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QSize FilledButton::sizeHint() const
{
    const Look &look = Look::of(this);
    const ThemeMetrics &m = look.theme().metrics;
    const QFontMetricsF metrics(look.font(TextRole::TitleMedium));
    const int w = int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * m.filledButtonPadH;
    const int h = int(std::ceil(metrics.height())) + 2 * m.filledButtonPadV;
    return QSize(std::max(w, m.filledButtonMin.width()), std::max(h, m.filledButtonMin.height()));
}

// Narrower than sizeHint() when the text is long: a layout may squeeze the button below its text,
// which paintEvent() then elides.
QSize FilledButton::minimumSizeHint() const
{
    return QSize(Look::of(this).theme().metrics.filledButtonMin.width(), sizeHint().height());
}

void FilledButton::setDestructive(bool on)
{
    m_destructive = on;
    update();
}

QColor FilledButton::fillColor() const
{
    const AppTheme &theme = Look::of(this).theme();
    // Tested first, so a disabled destructive button is grey and not red.
    if (!isEnabled())
        return theme.ios().fill;
    return m_destructive ? theme.ios().red : theme.accent();
}

void FilledButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Squircle::path(QRectF(rect()), theme.metrics.buttonRadius);
    // With the ring the fill steps inside it, so the accent ring stands apart
    // from the accent fill.
    const bool ring = FocusRing::shows(this);
    // With a ring width of 2 the fill steps in by 3.5 on each side, and its corner radius shrinks
    // by as much so that the corners follow the outer ones.
    const qreal inset = ring ? FocusRing::width + 1.5 : 0;
    const QPainterPath fill = ring ? Squircle::path(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                                    theme.metrics.buttonRadius - inset)
                                   : shape;
    painter.fillPath(fill, fillColor());
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(fill, isDown() ? QColor(0, 0, 0, 38) : QColor(255, 255, 255, 24));
    // The stroke is 2 wide and centred on its path, so a path 1 inside the edge keeps the ring
    // from being clipped.
    if (ring)
        FocusRing::paint(painter, Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), theme.metrics.buttonRadius - 1),
                         this);
    painter.setFont(look.font(TextRole::TitleMedium));
    painter.setPen(isEnabled() ? QColor(Qt::white) : theme.ios().tertiaryLabel);
    const QFontMetricsF metrics(painter.font());
    painter.drawText(rect(), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width() - theme.metrics.filledButtonPadH));
}

bool FilledButton::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        updateGeometry();
    return QAbstractButton::event(event);
}

} // namespace zelmo
