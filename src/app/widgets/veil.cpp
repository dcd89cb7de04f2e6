/*
 * Fills its area with the page's background at an alpha of 1 - opacity: an opacity of 0.3 covers
 * the target at 0.7.
 */
#include "widgets/veil.h"

#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

// The clamp keeps the alpha within 0 to 1.
Veil::Veil(QWidget *target, qreal opacity) : Companion(target, Side::Above), m_opacity(std::clamp(opacity, 0.0, 1.0)) {}

void Veil::paintEvent(QPaintEvent *)
{
    QColor page = Look::of(this).ios().groupedBackground;
    page.setAlphaF(float(1 - m_opacity));
    QPainter painter(this);
    painter.fillRect(rect(), page);
}

} // namespace zelmo
