#pragma once

#include <QWidget>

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

    // 0 to 3 for the first four pages, 4 for More.
    void setSelectedSlot(int slot);
    int selectedSlot() const { return m_selected; }

    HomeTabItem *item(int slot) const { return m_items.value(slot); }
    // Where the pill is drawn now.
    QRectF pillRect() const;
    // The pill's horizontal place in slots (it slides between whole ones).
    qreal pillPosition() const;

    QSize sizeHint() const override { return QSize(400, barHeight); }

signals:
    void slotTapped(int slot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<HomeTabItem *> m_items;
    QList<QWidget *> m_slots;
    Animation *m_pill;
    int m_selected = -1;
};
