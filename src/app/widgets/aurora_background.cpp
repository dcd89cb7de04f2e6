/*
 * Paints one flat colour, read from the look at each paint, behind an optional child that a layout
 * without margins stretches over the whole area.
 */
#include "widgets/aurora_background.h"

#include "widgets/look.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

AuroraBackground::AuroraBackground(QWidget *child, QWidget *parent) : QWidget(parent)
{
    if (child) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
}

void AuroraBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

} // namespace zelmo
