/*
 * Sizes and paints a push button whose label sits inside a squircle outline, with no fill at rest.
 * Theme, font and colours are fetched from the look on every call, so the button holds no copy
 * that could go stale. The pressed, hover and enabled states it paints come from QAbstractButton
 * and QWidget.
 */
#include "widgets/outlined_button.h"

#include "core/squircle.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zelmo {

OutlinedButton::OutlinedButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover overlay in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QSize OutlinedButton::sizeHint() const
{
    const Look &look = Look::of(this);
    const ThemeMetrics &m = look.theme().metrics;
    const QFontMetricsF metrics(look.font(TextRole::TitleMedium));
    // Rounded up so that a fractional advance does not clip the label: 80.2 counts as 81 before
    // the padding of both sides is added.
    const int w = int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * m.outlinedButtonPadH;
    const int h = int(std::ceil(metrics.height())) + 2 * m.filledButtonPadV;
    return QSize(std::max(w, m.filledButtonMin.width()), std::max(h, m.filledButtonMin.height()));
}

void OutlinedButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the one-unit pen centred on the path stays inside the
    // widget.
    const QPainterPath shape = Squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                              theme.metrics.buttonRadius);
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(shape, isDown() ? theme.pressedOverlay() : theme.hoverOverlay());
    painter.setPen(QPen(theme.ios().separator, 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), theme.metrics.buttonRadius - 1),
                         this);
    painter.setFont(look.font(TextRole::TitleMedium));
    painter.setPen(isEnabled() ? theme.accent() : theme.ios().tertiaryLabel);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace zelmo
