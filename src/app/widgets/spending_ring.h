#pragma once

#include "core/ring_part.h"
#include "widgets/ring_painter.h"

#include <QWidget>

namespace zelmo {

class PlayOnView;

// A donut of spending by category on a square of the given size. It sweeps
// in the first time enough of it is on screen in a run; it only pictures
// what the legend beside it says, so it takes no focus and has no name of
// its own for a screen reader.
class SpendingRing : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *playId = "money-ring";
    static constexpr int durationMs = 700;
    static constexpr qreal shownFraction = 0.45;

    SpendingRing(RingParts parts, int size, QWidget *parent = nullptr);

    const RingParts &parts() const { return m_painter.parts(); }
    void setParts(RingParts parts);

    PlayOnView *play() const { return m_play; }
    // The progress the ring is drawn at (the end at once when motion is off).
    qreal progress() const;
    // The painter as it draws now.
    RingPainter painter() const;

    QSize sizeHint() const override { return QSize(m_size, m_size); }

private:
    int m_size;
    RingPainter m_painter;
    PlayOnView *m_play = nullptr;
    QWidget *m_canvas = nullptr;
};

} // namespace zelmo
