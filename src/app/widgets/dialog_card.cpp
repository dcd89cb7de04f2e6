/*
 * Fills the card with one flat colour, looked up at each paint, and cuts its corners with a mask
 * that is made anew on every resize because it fits one size only.
 */
#include "widgets/dialog_card.h"

#include "widgets/look.h"
#include "widgets/rounded_mask.h"

#include <QPainter>

namespace zelmo {

QColor DialogCard::colour() const
{
    const IosTokens &ios = Look::of(this).ios();
    return m_page ? ios.groupedBackground : ios.elevated;
}

qreal DialogCard::radius() const
{
    return Look::of(this).theme().metrics.dialogRadius;
}

void DialogCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour());
}

void DialogCard::resizeEvent(QResizeEvent *)
{
    setMask(roundedMask(size(), radius()));
}

} // namespace zelmo
