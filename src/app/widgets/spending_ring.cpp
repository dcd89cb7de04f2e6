/*
 * Draws a donut through a child canvas that a PlayOnView gets from a factory, with the view's
 * animation driving the sweep. The canvas keeps no ring data: at each repaint it asks the
 * SpendingRing for a copy of its painter stamped with the current progress, so new parts or an
 * animation step need only an update() of the canvas.
 */
#include "widgets/spending_ring.h"

#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/play_on_view.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

namespace {

class RingCanvas : public QWidget {
public:
    explicit RingCanvas(const SpendingRing *ring) : m_ring(ring) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_ring->painter().paint(painter, QSizeF(size()));
    }

private:
    const SpendingRing *m_ring;
};

} // namespace

SpendingRing::SpendingRing(RingParts parts, int size, QWidget *parent)
    : QWidget(parent), m_size(size), m_painter(std::move(parts))
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // m_canvas stays null until this factory has run, which is why setParts() checks it.
    auto canvas = [this](Animation *animation) {
        m_canvas = new RingCanvas(this);
        connect(animation, &Animation::valueChanged, m_canvas, qOverload<>(&QWidget::update));
        return m_canvas;
    };
    m_play = new PlayOnView(QString::fromLatin1(playId), durationMs, shownFraction, canvas, this);
    layout->addWidget(m_play);
}

void SpendingRing::setParts(RingParts parts)
{
    if (parts == m_painter.parts())
        return;
    // The labels are laid out once, here.
    m_painter = RingPainter(std::move(parts));
    if (m_canvas)
        m_canvas->update();
}

qreal SpendingRing::progress() const
{
    // With motion off the animation's value is ignored, so the ring is whole even if the sweep
    // never ran.
    return Look::of(this).motion().isOff() ? 1.0 : m_play->animation()->value();
}

RingPainter SpendingRing::painter() const
{
    RingPainter now = m_painter;
    now.progress = progress();
    return now;
}

} // namespace zelmo
