#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace zelmo {

// Chips in one row that scrolls sideways when it is wider than its room,
// 6 px between neighbours unless set, inside an outer inset. The chip that takes the
// keyboard focus scrolls into view.
class ChipRow : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    explicit ChipRow(const QList<QWidget *> &chips = {}, const QMargins &inset = {}, QWidget *parent = nullptr);

    void addChip(QWidget *chip);
    QList<QWidget *> chips() const { return m_chips; }
    void setInset(const QMargins &inset);
    void setSpacing(int spacing);
    QMargins inset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitHeight();

    QWidget *m_strip;
    QHBoxLayout *m_layout;
    QList<QWidget *> m_chips;
};

} // namespace zelmo
