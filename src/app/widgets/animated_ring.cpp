#include "widgets/animated_ring.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/rings_painter.h"

#include <QGraphicsEffect>
#include <QPainter>

namespace zelmo {

namespace {

// Draws the ring's glow past the ring's own square, as an unclipped
// painting would, and the ring itself on top.
class GlowEffect : public QGraphicsEffect {
public:
    explicit GlowEffect(AnimatedRing *ring) : QGraphicsEffect(ring), m_ring(ring) {}

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        const qreal reach = m_ring->painter().glowReach();
        return rect.adjusted(-reach, -reach, reach, reach);
    }

protected:
    void draw(QPainter *painter) override
    {
        const RingsPainter rings = m_ring->painter();
        if (rings.glow > 0) {
            painter->save();
            const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
            painter->translate(box.topLeft());
            rings.paintGlow(*painter, box.size());
            painter->restore();
        }
        drawSource(painter);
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
    if (child)
        child->setParent(this);
    connect(m_animation, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    setGraphicsEffect(new GlowEffect(this));
}

void AnimatedRing::setValue(qreal value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (m_set && value == m_value)
        return;
    const bool first = !m_set;
    m_set = true;
    m_value = value;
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
    update();
}

RingsPainter AnimatedRing::painter() const
{
    RingsPainter rings;
    if (m_colors.isEmpty())
        return rings;
    RingSpec ring;
    ring.fraction = m_animation->value();
    ring.color = m_colors.first();
    if (m_colors.size() > 1)
        ring.color2 = m_colors.last();
    rings.rings = {ring};
    rings.stroke = m_stroke;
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

void AnimatedRing::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child) {
        const QSize hint = m_child->sizeHint().boundedTo(size());
        m_child->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
}

} // namespace zelmo
