/*
 * Lays child widgets out in wrapping rows. One routine, place, both measures and moves:
 * heightForWidth runs it without touching the children, while add and resizeEvent run it to set
 * their geometry, so both agree on the wrapping.
 */
#include "screens/habits/flow_box.h"

#include <algorithm>

namespace zelmo {

FlowBox::FlowBox(int gap, QWidget *parent) : QWidget(parent), m_gap(gap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowBox::add(QWidget *child)
{
    child->setParent(this);
    child->show();
    m_items << child;
    updateGeometry();
    place(width(), true);
}

void FlowBox::clear()
{
    // The children are deleted at once, so pointers taken earlier from items() dangle afterwards.
    qDeleteAll(m_items);
    m_items.clear();
    updateGeometry();
}

QSize FlowBox::sizeHint() const
{
    return QSize(320, heightForWidth(320));
}

QSize FlowBox::minimumSizeHint() const
{
    int widest = 0;
    for (const QWidget *item : m_items)
        widest = std::max(widest, item->sizeHint().width());
    return QSize(widest, heightForWidth(std::max(widest, 1)));
}

void FlowBox::resizeEvent(QResizeEvent *)
{
    place(width(), true);
}

int FlowBox::place(int width, bool move) const
{
    int x = 0;
    int y = 0;
    int line = 0;
    for (QWidget *item : m_items) {
        const QSize size = item->sizeHint();
        // With width 100 and gap 8, a 60 px child puts the next at 68; a 40 px one would end at
        // 108 and wraps. The x > 0 test keeps an overwide first child from leaving an empty row.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += line + m_gap;
            line = 0;
        }
        if (move)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        line = std::max(line, size.height());
    }
    return y + line;
}

} // namespace zelmo
