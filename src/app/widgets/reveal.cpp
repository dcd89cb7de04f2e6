/*
 * Wraps a widget in a fade and rise that runs at most once, on the first show event. That event
 * picks the path: straight to the end value when motion is off, an immediate start without a
 * delay, or a deadline on the UI clock. Once running, the animation's value drives apply(), which
 * turns it into opacity and a vertical offset.
 */
#include "widgets/reveal.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/transform_effect.h"
#include "widgets/ui_clock.h"

#include <QVBoxLayout>

namespace zelmo {

Reveal::Reveal(QWidget *child, int index, int rise, QWidget *parent)
    : QWidget(parent),
      m_child(child),
      m_index(index),
      m_rise(rise),
      m_animation(new Animation(this, Curves::easeOutCubic())),
      m_effect(new TransformEffect(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setSizePolicy(child->sizePolicy());
    m_effect->setMargin(rise);
    m_animation->jumpTo(0);
    connect(m_animation, &Animation::valueChanged, this, &Reveal::apply);
    // The connection is made after the jump to 0, so this direct call gives the effect its first
    // opacity and offset.
    apply();
}

Reveal::~Reveal() = default;

int Reveal::delayFor(int index)
{
    // Index 3 waits 3 * 38 = 114 ms; a negative index counts as 0.
    return std::clamp(index, 0, 8) * stepMs;
}

qreal Reveal::shown() const
{
    return m_animation->value();
}

void Reveal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    const Look &look = Look::of(this);
    if (look.motion().isOff()) {
        m_animation->jumpTo(1);
        return;
    }
    const int delay = delayFor(m_index);
    if (delay == 0) {
        begin();
        return;
    }
    // If the section was hidden before the delay ran out, it goes straight to its end value:
    // m_started is set already, so a later show would not start it.
    m_delay = look.clock().after(delay, this, [this] {
        if (isVisible())
            begin();
        else
            m_animation->jumpTo(1);
    });
}

void Reveal::begin()
{
    m_animation->start(0, 1, durationMs);
}

void Reveal::apply()
{
    const qreal v = std::clamp(m_animation->value(), 0.0, 1.0);
    m_effect->setOpacity(v);
    m_effect->setTransform(v >= 1 ? QTransform() : QTransform::fromTranslate(0, (1 - v) * m_rise));
}

QList<QWidget *> revealAll(const QList<QWidget *> &sections)
{
    QList<QWidget *> wrapped;
    for (int i = 0; i < sections.size(); ++i)
        wrapped.append(new Reveal(sections[i], i));
    return wrapped;
}

} // namespace zelmo
