/*
 * Places its child cards by hand in columns of equal width, without a QLayout. The static helpers
 * give the column count and tile width, and the cards' own hints give the row heights.
 * heightForWidth() and arrange() share rowHeights(), so the height asked of the parent matches the
 * one the cards are given.
 */
#include "widgets/stat_grid.h"

#include <QEvent>

#include <cmath>

namespace zelmo {

StatGrid::StatGrid(qreal minTileWidth, QWidget *parent) : QWidget(parent), m_minTile(minTileWidth)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int StatGrid::columnsFor(qreal width, qreal minTileWidth, int cards)
{
    // 500 px with a minimum of 160 fits 3, cut to 2 when there are only two cards. The result is
    // at least 1 even for an empty grid, so callers can divide by it.
    const int fit = minTileWidth > 0 ? int(std::floor(width / minTileWidth)) : cards;
    return std::clamp(fit, 1, std::max(cards, 1));
}

qreal StatGrid::tileWidthFor(qreal width, int columns)
{
    // Two columns in 340 px give (340 - 10) / 2 = 165.
    return (width - (columns - 1) * gap) / columns;
}

void StatGrid::addCard(QWidget *card)
{
    card->setParent(this);
    m_cards.append(card);
    // setParent() hides a widget, so the card has to be shown again.
    card->show();
    updateGeometry();
    arrange();
}

QList<int> StatGrid::rowHeights(int width) const
{
    const int columns = columnsFor(width, m_minTile, int(m_cards.size()));
    const int tile = int(std::floor(tileWidthFor(width, columns)));
    QList<int> heights;
    for (int i = 0; i < m_cards.size(); ++i) {
        QWidget *card = m_cards[i];
        int h = card->hasHeightForWidth() ? card->heightForWidth(tile) : card->sizeHint().height();
        h = std::max({h, card->minimumSizeHint().height(), card->minimumHeight()});
        // The first card of a row opens its entry and the others can only raise it, so the tallest
        // card sets the row's height.
        if (i % columns == 0)
            heights.append(h);
        else
            heights.last() = std::max(heights.last(), h);
    }
    return heights;
}

int StatGrid::heightForWidth(int width) const
{
    const QList<int> heights = rowHeights(width);
    int total = 0;
    for (int h : heights)
        total += h;
    // Gaps lie between rows only: three rows of 80 make 240 + 20 = 260, and no rows make 0.
    return total + std::max<int>(0, int(heights.size()) - 1) * gap;
}

QSize StatGrid::sizeHint() const
{
    const int w = int(m_minTile * std::max<qsizetype>(1, std::min<qsizetype>(2, m_cards.size())) + gap);
    return QSize(w, heightForWidth(w));
}

QSize StatGrid::minimumSizeHint() const
{
    return QSize(int(m_minTile), heightForWidth(std::max(width(), int(m_minTile))));
}

void StatGrid::arrange()
{
    if (m_cards.isEmpty())
        return;
    const int columns = columnsFor(width(), m_minTile, int(m_cards.size()));
    const qreal tile = tileWidthFor(width(), columns);
    const QList<int> heights = rowHeights(width());
    int y = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        if (column == 0 && row > 0)
            y += heights[row - 1] + gap;
        // Both edges are rounded rather than the width, so errors do not add up: three columns in
        // 300 px span 0-93, 103-197 and 207-300.
        const int x = int(std::lround(column * (tile + gap)));
        const int right = int(std::lround(column * (tile + gap) + tile));
        m_cards[i]->setGeometry(x, y, right - x, heights[row]);
    }
}

void StatGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool StatGrid::event(QEvent *event)
{
    // A card that grew (a caption shown) makes the grid taller too, not only
    // its row: else the card is cut off until the window is resized.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

} // namespace zelmo
