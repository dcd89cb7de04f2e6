/*
 * Shows a number as formatted text that is rewritten whenever its CountTween reports a change,
 * while value() gives the target.
 */
#include "widgets/animated_count.h"

#include "widgets/count_tween.h"

namespace zelmo {

AnimatedCount::AnimatedCount(Format format, TextRole role, QWidget *parent)
    : TextView(QString(), role, Ink::OnSurface, parent), m_format(std::move(format)), m_tween(new CountTween(this))
{
    setTabularFigures(true);
    setMaxLines(1);
    connect(m_tween, &CountTween::changed, this, [this] { setText(m_format(m_tween->shown())); });
}

void AnimatedCount::setValue(double value)
{
    m_tween->setValue(value);
    // Set here as well as by the signal, so the text matches shown() on return.
    setText(m_format(m_tween->shown()));
}

double AnimatedCount::value() const
{
    return m_tween->value();
}

double AnimatedCount::shownValue() const
{
    return m_tween->shown();
}

} // namespace zelmo
