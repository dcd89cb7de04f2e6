/*
 * Keeps one fade per widget as a named child object, which the static calls look up or create.
 * Both directions go through run(), which animates from the current level; each value reaches
 * show(), which sets the effect's opacity and scale, and finish() then removes the effect or calls
 * the callback.
 */
#include "widgets/cross_fade.h"

#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/transform_effect.h"

#include <QWidget>

#include <cmath>
#include <utility>

namespace zelmo {

CrossFade::CrossFade(QWidget *widget) : QObject(widget), m_widget(widget), m_animation(new Animation(widget))
{
    // of() finds the fade by this name; without it each call would create another.
    setObjectName(QStringLiteral("crossFade"));
    connect(m_animation, &Animation::valueChanged, this, &CrossFade::show);
    connect(m_animation, &Animation::finished, this, &CrossFade::finish);
}

CrossFade *CrossFade::of(const QWidget *widget)
{
    return widget->findChild<CrossFade *>(QStringLiteral("crossFade"), Qt::FindDirectChildrenOnly);
}

CrossFade *CrossFade::on(QWidget *widget)
{
    CrossFade *fade = of(widget);
    return fade ? fade : new CrossFade(widget);
}

void CrossFade::fadeIn(QWidget *widget, const Style &style)
{
    CrossFade *fade = of(widget);
    // A widget that has not faded yet comes in from nothing.
    if (!fade) {
        fade = on(widget);
        fade->m_level = 0;
    }
    fade->run(1.0, style, {});
}

void CrossFade::fadeOut(QWidget *widget, const Style &style, std::function<void()> done)
{
    on(widget)->run(0.0, style, std::move(done));
}

qreal CrossFade::shown(const QWidget *widget)
{
    const CrossFade *fade = of(widget);
    return fade ? fade->m_level : 1.0;
}

bool CrossFade::isFading(const QWidget *widget)
{
    const CrossFade *fade = of(widget);
    return fade && fade->m_animation->isRunning();
}

void CrossFade::run(qreal to, const Style &style, std::function<void()> done)
{
    // Replaces the callback of a fade-out turned back midway, so it does not run when the widget
    // is shown again.
    m_done = std::move(done);
    m_fromScale = style.fromScale;
    const qreal from = m_level;
    const int full = style.followsMotion ? Look::of(m_widget).motion().ms(style.ms) : style.ms;
    // Turning back at level 0.4 towards 1 with 200 ms gives 120 ms.
    const int ms = int(std::lround(full * std::abs(to - from)));
    m_animation->stop();
    m_animation->setCurve(to > from ? style.in : style.out);
    if (ms > 0)
        show(from);
    m_animation->start(from, to, ms);
}

void CrossFade::show(qreal level)
{
    m_level = level;
    if (!m_effect) {
        m_effect = TransformEffect::of(m_widget);
        // An effect already on the widget is borrowed, and finish() leaves it in place.
        m_ownsEffect = !m_effect;
        if (!m_effect)
            m_effect = new TransformEffect(m_widget);
    }
    // From 0.9, level 0.5 gives a scale of 0.95.
    const qreal scale = m_fromScale + (1 - m_fromScale) * level;
    m_effect->setOpacity(level);
    m_effect->setTransform(QTransform::fromScale(scale, scale));
}

void CrossFade::finish()
{
    if (m_level >= 1) {
        // At rest the widget draws itself; an effect of its own stays.
        if (m_effect && m_ownsEffect)
            delete m_effect;
        return;
    }
    // Emptied before the call, so the callback runs once and may itself start a new fade.
    if (std::function<void()> done = std::exchange(m_done, {}))
        done();
}

} // namespace zelmo
