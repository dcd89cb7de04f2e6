#include "widgets/add_button.h"

#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zelmo {

namespace {

// Room around the circle for its shadow.
constexpr int shadow = 6;

} // namespace

AddButton::AddButton(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setAccessibleName(label);
    setToolTip(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AddButton::sizeHint() const
{
    const int size = Look::of(this).theme().metrics.addButtonSize + 2 * shadow;
    return QSize(size, size);
}

void AddButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = Look::of(this).theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF circle = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
    QRadialGradient glow(circle.center() + QPointF(0, 2), circle.width() / 2 + shadow);
    glow.setColorAt(0.8, QColor(0, 0, 0, theme.isDark() ? 110 : 60));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setBrush(glow);
    painter.drawEllipse(circle.adjusted(-shadow, -shadow + 2, shadow, shadow + 2));
    painter.setBrush(theme.accent());
    painter.drawEllipse(circle);
    if (isDown() || underMouse()) {
        painter.setBrush(isDown() ? QColor(0, 0, 0, 38) : QColor(255, 255, 255, 24));
        painter.drawEllipse(circle);
    }
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addEllipse(circle.adjusted(-3, -3, 3, 3));
        FocusRing::paint(painter, ring, this);
    }
    const qreal glyph = circle.width() * 0.45;
    Icons::paint(painter, QStringLiteral("plus"),
                 QRectF(circle.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), Qt::white);
}

} // namespace zelmo
