/*
 * Eases a number from one value to another, driven by the frames of the look's UiClock. start()
 * asks the clock for frames, onFrame() turns the elapsed time into m_progress, and value() puts
 * that through the curve. m_running and the claim on frames go together, so code that ends a run
 * has to clear the one and release the other.
 */
#include "widgets/animation.h"

#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QWidget>

#include <cmath>

namespace zelmo {

Animation::Animation(QWidget *owner, QEasingCurve curve) : QObject(owner), m_owner(owner), m_curve(std::move(curve)) {}

Animation::~Animation()
{
    if (m_running && m_clock)
        m_clock->releaseFrames(this);
}

UiClock &Animation::clock() const
{
    return Look::of(m_owner).clock();
}

void Animation::start(qreal from, qreal to, int ms)
{
    m_from = from;
    m_to = to;
    if (ms <= 0) {
        jumpTo(to);
        Q_EMIT finished();
        return;
    }
    UiClock &c = clock();
    // A run may still hold frames from another clock. They are given back before m_clock is
    // replaced, as the old clock is out of reach afterwards.
    if (m_running && m_clock && m_clock != &c)
        m_clock->releaseFrames(this);
    if (m_clock != &c) {
        if (m_clock)
            disconnect(m_clock, nullptr, this, nullptr);
        m_clock = &c;
        connect(m_clock, &UiClock::frame, this, &Animation::onFrame);
    }
    m_duration = ms;
    m_start = c.nowMs();
    m_progress = 0;
    m_running = true;
    c.wantFrames(this);
    Q_EMIT valueChanged(value());
}

void Animation::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_clock)
        m_clock->releaseFrames(this);
    // Keep the value shown: it becomes the new resting value.
    m_from = m_to = m_from + (m_to - m_from) * m_curve.valueForProgress(m_progress);
    m_progress = 1;
}

void Animation::jumpTo(qreal v)
{
    if (m_running) {
        m_running = false;
        if (m_clock)
            m_clock->releaseFrames(this);
    }
    m_from = m_to = v;
    m_progress = 1;
    Q_EMIT valueChanged(v);
}

qreal Animation::value() const
{
    if (m_progress >= 1 && !m_running)
        return m_to;
    return m_from + (m_to - m_from) * m_curve.valueForProgress(m_progress);
}

qreal Animation::progress() const
{
    return m_progress;
}

void Animation::onFrame(qint64 now)
{
    if (!m_running)
        return;
    const qreal t = qreal(now - m_start) / m_duration;
    if (m_looping) {
        // Only the fractional part counts, so a looping run starts over and does not finish by
        // itself: t of 2.25 gives a progress of 0.25.
        m_progress = t - std::floor(t);
        Q_EMIT valueChanged(value());
        return;
    }
    m_progress = std::min<qreal>(t, 1);
    if (m_progress >= 1) {
        m_running = false;
        m_clock->releaseFrames(this);
        Q_EMIT valueChanged(m_to);
        Q_EMIT finished();
        return;
    }
    Q_EMIT valueChanged(value());
}

} // namespace zelmo
