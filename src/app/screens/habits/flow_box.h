#pragma once

#include <QList>
#include <QWidget>

namespace zelmo {

// Controls at their own sizes in rows that wrap at the width, a gap apart
// both ways.
class FlowBox : public QWidget {
    Q_OBJECT
public:
    explicit FlowBox(int gap, QWidget *parent = nullptr);

    // The box takes the control over.
    void add(QWidget *child);
    void clear();
    QList<QWidget *> items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool move) const;

    int m_gap;
    QList<QWidget *> m_items;
};

} // namespace zelmo
