/*
 * Runs a shown number after a set one: setValue stores the target and moves the animation, whose
 * steps emit changed so that listeners read shown() again. The first value, or one set while the
 * owner is not visible, is jumped to.
 */
#include "widgets/count_tween.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"

#include <QWidget>

namespace zelmo {

CountTween::CountTween(QWidget *owner)
    : QObject(owner), m_owner(owner), m_animation(new Animation(owner, Curves::easeOutCubic()))
{
    connect(m_animation, &Animation::valueChanged, this, &CountTween::changed);
}

void CountTween::setValue(double value)
{
    // m_set lets the first value through even if it equals the initial m_value.
    if (m_set && value == m_value)
        return;
    const bool first = !m_set;
    m_set = true;
    m_value = value;
    if (first || !m_owner->isVisible())
        m_animation->jumpTo(value);
    else
        m_animation->animateTo(value, Look::of(m_owner).motion().ms(durationMs));
    Q_EMIT changed();
}

double CountTween::shown() const
{
    return m_animation->value();
}

} // namespace zelmo
