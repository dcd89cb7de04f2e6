/*
 * Flows child widgets into lines without a QLayout. arrange() alone decides where a line breaks:
 * heightForWidth() runs it to measure, the other callers to place, so the height asked for and the
 * positions follow the same rules.
 */
#include "screens/money/chip_wrap.h"

#include <QEvent>

#include <algorithm>

namespace zelmo {

ChipWrap::ChipWrap(const QMargins &inset, QWidget *parent) : QWidget(parent), m_inset(inset)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipWrap::addChip(QWidget *chip)
{
    // setParent() hides a widget, hence the show() below.
    chip->setParent(this);
    m_chips.append(chip);
    chip->show();
    updateGeometry();
    arrange(width(), true);
}

void ChipWrap::clear()
{
    for (QWidget *chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    updateGeometry();
}

int ChipWrap::arrange(int width, bool place) const
{
    const int left = m_inset.left();
    const int right = std::max(left + 1, width - m_inset.right());
    int x = left;
    int y = m_inset.top();
    int line = 0;
    for (QWidget *chip : m_chips) {
        // isHidden() rather than !isVisible(): chips also count as not visible while the wrap
        // itself is not shown yet.
        if (chip->isHidden())
            continue;
        const QSize size = chip->sizeHint();
        if (x > left && x + size.width() > right) {
            x = left;
            y += line + spacing;
            line = 0;
        }
        if (place)
            chip->setGeometry(x, y, std::min(size.width(), right - x), size.height());
        x += size.width() + spacing;
        line = std::max(line, size.height());
    }
    return y + line + m_inset.bottom();
}

int ChipWrap::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize ChipWrap::sizeHint() const
{
    int width = m_inset.left() + m_inset.right();
    for (QWidget *chip : m_chips)
        width += chip->sizeHint().width() + spacing;
    return QSize(std::min(width, 360), heightForWidth(360));
}

QSize ChipWrap::minimumSizeHint() const
{
    return QSize(m_inset.left() + m_inset.right() + 40, 0);
}

void ChipWrap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool ChipWrap::event(QEvent *event)
{
    // A chip's size follows the look's font: lay out again.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        arrange(width(), true);
    return QWidget::event(event);
}

} // namespace zelmo
