#pragma once

#include "screens/tasks/progress_item.h"

#include <QAbstractButton>

namespace zelmo {

class Animation;
class IconView;
class TextView;

// A row of the day's progress card: the kind's icon on a circle of its
// colour, its label and caption, the value and a chevron, and under them a
// bar filled to the share done. The whole row is one button running the
// item's tap action.
class ProgressRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int circle = 34;
    static constexpr int barHeight = 12;
    static constexpr int barGap = 8;
    static constexpr int spaceAround = 9;
    static constexpr int fillMs = 900;

    explicit ProgressRow(QWidget *parent = nullptr);

    // Shows another item; the bar moves to its share from where it is, or
    // stands there at once the first time.
    void setItem(ProgressItem item);
    const ProgressItem &item() const { return m_item; }
    void setDividerAbove(bool on);
    // The bar's share drawn now.
    qreal shownFraction() const;
    TextView *valueView() const { return m_value; }
    TextView *captionView() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshLook();
    QRectF circleRect() const;

    ProgressItem m_item;
    IconView *m_icon;
    TextView *m_label;
    TextView *m_caption;
    TextView *m_value;
    IconView *m_chevron;
    Animation *m_fill;
    bool m_placed = false;
    bool m_divider = false;
};

} // namespace zelmo
