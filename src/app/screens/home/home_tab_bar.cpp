/*
 * Lays out five equal tabs and paints the pill behind the selected one. Clicks only emit
 * pageTapped or moreTapped; the selection moves when the owner calls setCurrent(), which maps the
 * page to a slot, marks the items and sends the pill there. The pill's position is an animated
 * number of slots that pillRect() turns into pixels at each repaint, so it stays right when the
 * width changes.
 */
#include "screens/home/home_tab_bar.h"

#include "core/curves.h"
#include "screens/home/home_pages.h"
#include "screens/home/home_tab_item.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/guide_target.h"
#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

// The index here is the slot number, so the list must have exactly moreSlot entries.
const QList<HomePage> &HomeTabBar::pages()
{
    static const QList<HomePage> list{HomePage::today, HomePage::tasks, HomePage::habits, HomePage::money};
    return list;
}

// Journal, for one, is not in the list: indexOf() gives -1 and the result is 4.
int HomeTabBar::slotOf(HomePage page)
{
    const int slot = int(pages().indexOf(page));
    return slot < 0 ? moreSlot : slot;
}

HomeTabBar::HomeTabBar(QWidget *parent) : QWidget(parent), m_pill(new Animation(this, Curves::easeOutCubic()))
{
    // pages() has no entry for the More slot, so it is indexed just for the other four.
    for (int slot = 0; slot < slotCount; ++slot) {
        const bool more = slot == moreSlot;
        const HomePageInfo entry = more ? HomePageInfo{QStringLiteral("More"), QStringLiteral("ellipsis"),
                                                       QStringLiteral("ellipsis")}
                                        : HomePages::info(pages()[slot]);
        auto *item = new HomeTabItem(entry);
        if (more)
            connect(item, &QAbstractButton::clicked, this, &HomeTabBar::moreTapped);
        else
            connect(item, &QAbstractButton::clicked, this, [this, page = pages()[slot]] { Q_EMIT pageTapped(page); });
        // A guided tour may point at the More tab.
        QWidget *holder = slot == moreSlot ? static_cast<QWidget *>(new GuideTarget(QStringLiteral("moreTab"), item))
                                           : item;
        // m_items holds the buttons for selection, m_slots the widgets to be placed. They differ
        // at More, where the button sits inside its GuideTarget and the latter gets the geometry.
        holder->setParent(this);
        m_items.append(item);
        m_slots.append(holder);
    }
    Accessible::setKind(this, Accessible::Kind::TabList);
    setAccessibleName(QStringLiteral("Pages"));
    m_pill->jumpTo(0);
    connect(m_pill, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HomeTabBar::setCurrent(HomePage page)
{
    setSelectedSlot(slotOf(page));
}

void HomeTabBar::setSelectedSlot(int slot)
{
    // Pages without a tab share a slot, so going from Journal to Notes moves nothing.
    if (slot == m_selected)
        return;
    // -1 stands for no selection yet; the first one puts the pill in place without a slide from
    // slot 0.
    const bool first = m_selected == -1;
    m_selected = slot;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(i == slot, !first);
    if (first)
        m_pill->jumpTo(slot);
    else
        m_pill->animateTo(slot, Look::of(this).motion().ms(slideMs));
}

qreal HomeTabBar::pillPosition() const
{
    return m_pill->value();
}

// With a width of 400 and the pill at slot 1, a slot is 80 wide, the alignment is -0.5 and the box
// starts at 320 * 0.5 / 2 = 80. The pill, 54 wide, then starts at 80 + 13 = 93.
QRectF HomeTabBar::pillRect() const
{
    // The pill sits centred in a box one slot wide whose alignment runs from
    // -1 (left edge) to 1 (right edge): 2 * s / (n - 1) - 1.
    const qreal slotWidth = qreal(width()) / slotCount;
    const qreal alignment = 2 * pillPosition() / (slotCount - 1) - 1;
    const qreal boxLeft = (width() - slotWidth) * (alignment + 1) / 2;
    return QRectF(boxLeft + (slotWidth - pillSize.width()) / 2, pillTop, pillSize.width(), pillSize.height());
}

// The tabs are child widgets and are painted after this, so icons and labels lie on top of the
// pill.
void HomeTabBar::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const IosTokens &ios = look.ios();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ios.card);
    painter.fillRect(QRectF(0, 0, width(), look.hairline(this)), ios.separator);
    QColor pill = look.accent();
    pill.setAlphaF(ios.dark ? 0.24 : 0.13);
    const QRectF box = pillRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// Each edge is computed from the full width, so rounding leaves no gap: a width of 403 gives edges
// at 0, 80, 161, 241, 322 and 403, and slots 80 or 81 wide.
void HomeTabBar::resizeEvent(QResizeEvent *)
{
    for (int i = 0; i < m_slots.size(); ++i) {
        const int left = i * width() / slotCount;
        const int right = (i + 1) * width() / slotCount;
        m_slots[i]->setGeometry(left, 0, right - left, height());
    }
}

} // namespace zelmo
