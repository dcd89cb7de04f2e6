/*
 * Draws a fixed word in a tinted pill and sizes the widget to fit it. The size hint and the
 * painting share one font and the same paddings, so the text fits the pill as long as both change
 * together.
 */
#include "widgets/auto_tag.h"

#include "widgets/look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

constexpr int padH = 6;
constexpr int padV = 1;
// Empty space right of the pill that belongs to the widget, so paintEvent has to take it off the
// width again.
constexpr int after = 6;
const char *const word = "Auto";

} // namespace

AutoTag::AutoTag(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromLatin1(word));
}

QFont AutoTag::labelFont() const
{
    const Look &look = Look::of(this);
    return look.font(look.style(TextRole::LabelSmall).withWeight(700));
}

QSize AutoTag::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounds up so that the word is not cut: an advance of 24.3 px gives 25 + 12 + 6 = 43 px.
    return QSize(int(std::ceil(metrics.horizontalAdvance(QString::fromLatin1(word)))) + 2 * padH + after,
                 int(std::ceil(metrics.height())) + 2 * padV);
}

void AutoTag::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(0, 0, width() - after, height());
    QColor fill = look.accent();
    fill.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(labelFont());
    painter.setPen(look.accent());
    painter.drawText(pill, Qt::AlignCenter, QString::fromLatin1(word));
}

bool AutoTag::event(QEvent *event)
{
    // A new look may bring another font, so the layout must ask for the size hint again.
    if (event->type() == Look::changeEvent())
        updateGeometry();
    return QWidget::event(event);
}

} // namespace zelmo
