/*
 * Paints a filled button in the look's red in place of the usual fill. The whole painting is done
 * here, from the fill and its hover or press shade to the focus ring and the label, because the
 * base class's paintEvent is not called. Colours, font and metrics are read from the look at each
 * paint, so nothing is cached that could go stale.
 */
#include "screens/files/file_delete_button.h"

#include "core/squircle.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

FileDeleteButton::FileDeleteButton(const QString &text, QWidget *parent) : FilledButton(text, parent) {}

QColor FileDeleteButton::fillColor() const
{
    const IosTokens &tokens = Look::of(this).ios();
    return isEnabled() ? tokens.red : tokens.fill;
}

void FileDeleteButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.metrics.buttonRadius;
    // As the filled button: with the ring the fill steps inside it.
    const bool ring = FocusRing::shows(this);
    const qreal inset = ring ? FocusRing::width + 1.5 : 0;
    // The radius shrinks by the same inset as the rectangle, which keeps the corners of the fill
    // and the ring concentric.
    const QPainterPath fill = Squircle::path(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius - inset);
    painter.fillPath(fill, fillColor());
    // Pressed darkens by 38/255, about 15%, and goes before hover, which lightens by about 9%; a
    // disabled button shows neither.
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(fill, isDown() ? QColor(0, 0, 0, 38) : QColor(255, 255, 255, 24));
    if (ring)
        FocusRing::paint(painter, Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1), this);
    painter.setFont(look.font(TextRole::TitleMedium));
    painter.setPen(isEnabled() ? QColor(Qt::white) : theme.ios().tertiaryLabel);
    const QFontMetricsF metrics(painter.font());
    painter.drawText(rect(), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width() - theme.metrics.filledButtonPadH));
}

} // namespace zelmo
