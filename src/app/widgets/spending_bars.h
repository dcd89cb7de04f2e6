#pragma once

#include "core/spending_bucket.h"
#include "widgets/bar_bubble_painter.h"
#include "widgets/bar_grid_painter.h"
#include "widgets/bars_painter.h"

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zelmo {

class PlayOnView;
class UiDeadline;

// A bar chart of spending over time: a bar per bucket, growing in one after
// another the first time enough of it is on screen in a run. A picked bar
// shows its label and amount in a bubble above it and the other bars fade
// back. Picking: a click picks the bar under the pointer and a click on the
// picked bar lets it go; holding or dragging follows the pointer; the arrow
// keys, Home and End pick with the keyboard and Escape lets go; a click
// anywhere else lets go too.
class SpendingBars : public QWidget {
    Q_OBJECT
public:
    using Formatter = std::function<QString(double)>;

    static constexpr const char *playId = "money-bars";
    static constexpr int durationMs = 950;
    static constexpr qreal shownFraction = 0.35;
    static constexpr qreal maxTextScale = 1.3;
    static constexpr int holdMs = 500;

    SpendingBars(SpendingBuckets buckets, Formatter format, QColor colour, int height, QWidget *parent = nullptr);
    ~SpendingBars() override;

    const SpendingBuckets &buckets() const { return m_buckets; }
    // A different list lets go of the picked bar.
    void setBuckets(SpendingBuckets buckets);
    void setColour(const QColor &colour);

    std::optional<qsizetype> selected() const { return m_selected; }
    void select(std::optional<qsizetype> index);

    PlayOnView *play() const { return m_play; }
    // The progress the bars are drawn at (the end at once when motion is off).
    qreal progress() const;
    // The painters of the three layers as they are now.
    BarGridPainter gridPainter() const;
    BarsPainter barsPainter() const;
    std::optional<BarBubblePainter> bubblePainter() const;
    // How far the layer of the bubble and the focus ring reaches past the
    // chart: above it for the bubble, around it for the ring.
    static QMargins overlayMargins();
    // Where the bubble is, in this widget's coordinates (empty without one).
    QRectF bubbleRect() const;
    // How often the grid's layer was drawn afresh.
    int gridDraws() const { return m_gridDraws; }

    // What a screen reader says of the chart.
    static QString spokenName(const SpendingBuckets &buckets, const Formatter &format);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal textScale() const;
    void touch(qreal x);
    void placeBubble();
    void paintGrid(QPainter &painter);
    void updateLayers();

    SpendingBuckets m_buckets;
    Formatter m_format;
    QColor m_colour;
    int m_height;
    std::optional<qsizetype> m_selected;
    PlayOnView *m_play = nullptr;
    QWidget *m_canvas = nullptr;
    QPointer<QWidget> m_bubble;
    // The grid's layer, drawn again only when what it shows changes.
    QPixmap m_gridLayer;
    std::optional<BarGridPainter> m_gridDrawn;
    int m_gridDraws = 0;
    std::unique_ptr<UiDeadline> m_hold;
    bool m_following = false;
    bool m_ringShown = false;
    qreal m_pointerX = 0;
    qreal m_pressX = 0;
};

} // namespace zelmo
