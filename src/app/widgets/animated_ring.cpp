/*
 * Draws one ring whose filled part moves to a new value, with an optional widget in its middle and
 * a glow around it. The ring and its glow are separate widgets, and both paint from the
 * RingsPainter that painter() builds from the present animation value, so they show the same arc.
 * Changes of value, colours, look or parent go through redraw(), which updates the two together.
 */
#include "widgets/animated_ring.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/companion.h"
#include "widgets/look.h"
#include "widgets/rings_painter.h"

#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

// The ring's glow, which reaches past the ring's own square, drawn just
// under the ring by a widget of its own.
class RingGlow : public Companion {
public:
    explicit RingGlow(AnimatedRing *ring) : Companion(ring, Side::Below), m_ring(ring) {}

    void follow()
    {
        // Rounded up to whole pixels so the margins hold the full reach of the glow.
        const int reach = int(std::ceil(m_ring->painter().glowReach()));
        setMargins(QMargins(reach, reach, reach, reach));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RingsPainter rings = m_ring->painter();
        if (rings.glow <= 0)
            return;
        QPainter painter(this);
        // The widget starts outside the ring by its margins; moving back by them puts the glow on
        // the ring's own origin.
        painter.translate(margins().left(), margins().top());
        rings.paintGlow(painter, QSizeF(m_ring->size()));
    }

private:
    AnimatedRing *m_ring;
};

} // namespace

AnimatedRing::AnimatedRing(int size, qreal stroke, QList<QColor> colors, QWidget *child, QWidget *parent)
    : QWidget(parent),
      m_size(size),
      m_stroke(stroke),
      m_colors(std::move(colors)),
      m_child(child),
      m_animation(new Animation(this, Curves::easeOutCubic()))
{
    setFixedSize(size, size);
    // The ring becomes the child's parent, and so its owner.
    if (child)
        child->setParent(this);
    connect(m_animation, &Animation::valueChanged, this, &AnimatedRing::redraw);
}

void AnimatedRing::redraw()
{
    update();
    // The glow's widget comes once the ring has a parent to share.
    if (!m_glow && parentWidget())
        m_glow = new RingGlow(this);
    if (m_glow)
        static_cast<RingGlow *>(m_glow.data())->follow();
}

void AnimatedRing::setValue(qreal value)
{
    // Clamped before the comparison, so 1.4 followed by 1.2 is 1 both times and the second call
    // does nothing.
    value = std::clamp(value, 0.0, 1.0);
    if (m_set && value == m_value)
        return;
    const bool first = !m_set;
    m_set = true;
    m_value = value;
    // The first value and one set while hidden are taken at once; only a change on a visible ring
    // is animated.
    if (first || !isVisible())
        m_animation->jumpTo(value);
    else
        m_animation->animateTo(value, Look::of(this).motion().ms(durationMs));
}

qreal AnimatedRing::shownValue() const
{
    return m_animation->value();
}

void AnimatedRing::setColors(QList<QColor> colors)
{
    m_colors = std::move(colors);
    redraw();
}

RingsPainter AnimatedRing::painter() const
{
    RingsPainter rings;
    if (m_colors.isEmpty())
        return rings;
    RingSpec ring;
    ring.fraction = m_animation->value();
    ring.color = m_colors.first();
    // Only the ends of the list are used: of three colours the middle one is not drawn.
    if (m_colors.size() > 1)
        ring.color2 = m_colors.last();
    rings.rings = {ring};
    rings.stroke = m_stroke;
    // The glow is on at animation level 3 alone; at other levels its widget stays but paints
    // nothing.
    rings.glow = Look::of(this).motion().level() == 3 ? 1 : 0;
    return rings;
}

void AnimatedRing::paintEvent(QPaintEvent *)
{
    if (m_colors.isEmpty())
        return;
    QPainter painter(this);
    this->painter().paintRings(painter, QSizeF(size()));
}

bool AnimatedRing::event(QEvent *event)
{
    // The glow follows the animation level and the ring's parent.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        redraw();
    return QWidget::event(event);
}

void AnimatedRing::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child) {
        // The child gets its size hint, but no more than the ring's size, and is centred: a 60 by
        // 20 hint in a ring of 120 lies at 30, 50.
        const QSize hint = m_child->sizeHint().boundedTo(size());
        m_child->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
}

} // namespace zelmo
