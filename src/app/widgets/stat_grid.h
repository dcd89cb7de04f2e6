#pragma once

#include <QWidget>

namespace zelmo {

// Statistic cards in rows: as many columns as tiles of the minimum width fit
// (at least 1, at most the number of cards), 10 px apart; the last row fills
// from the left.
class StatGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 10;

    explicit StatGrid(qreal minTileWidth, QWidget *parent = nullptr);

    static int columnsFor(qreal width, qreal minTileWidth, int cards);
    static qreal tileWidthFor(qreal width, int columns);

    void addCard(QWidget *card);
    QList<QWidget *> cards() const { return m_cards; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void arrange();
    QList<int> rowHeights(int width) const;

    qreal m_minTile;
    QList<QWidget *> m_cards;
};

} // namespace zelmo
