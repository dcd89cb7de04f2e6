#pragma once

#include <QWidget>

namespace zelmo {

// Chips laid out in lines that wrap at the width, 6 px apart both ways,
// inside an outer inset; as tall as its lines.
class ChipWrap : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    explicit ChipWrap(const QMargins &inset = {}, QWidget *parent = nullptr);

    // The wrap takes the chip over.
    void addChip(QWidget *chip);
    // Deletes every chip.
    void clear();
    QList<QWidget *> chips() const { return m_chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Places the chips (when asked to) and returns the height they need.
    int arrange(int width, bool place) const;

    QMargins m_inset;
    QList<QWidget *> m_chips;
};

} // namespace zelmo
