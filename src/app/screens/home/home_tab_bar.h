#pragma once

#include "screens/home/home_page.h"

#include <QList>
#include <QWidget>

namespace zelmo {

class Animation;
class HomeTabItem;

// The narrow layout's bar along the bottom: Today, Tasks, Habits, Money and
// "More", in equal slots, with a pill behind the selected slot that slides to
// a new one.
class HomeTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int slotCount = 5;
    static constexpr int moreSlot = 4;
    static constexpr QSize pillSize{54, 31};
    static constexpr int pillTop = 4;
    static constexpr int slideMs = 340;

    explicit HomeTabBar(QWidget *parent = nullptr);

    // The pages with a slot of their own, in slot order.
    static const QList<HomePage> &pages();
    // The slot of a page: its own, else More.
    static int slotOf(HomePage page);

    // Selects the slot of the current page.
    void setCurrent(HomePage page);
    // 0 to 3 for the first four pages, 4 for More.
    int selectedSlot() const { return m_selected; }

    HomeTabItem *item(int slot) const { return m_items.value(slot); }
    // Where the pill is drawn now.
    QRectF pillRect() const;
    // The pill's horizontal place in slots (it slides between whole ones).
    qreal pillPosition() const;

    QSize sizeHint() const override { return QSize(400, barHeight); }

Q_SIGNALS:
    void pageTapped(HomePage page);
    void moreTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setSelectedSlot(int slot);

    QList<HomeTabItem *> m_items;
    QList<QWidget *> m_slots;
    Animation *m_pill;
    int m_selected = -1;
};

} // namespace zelmo
