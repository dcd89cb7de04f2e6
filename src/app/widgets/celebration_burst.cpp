/*
 * Plays one burst by running an animation from 0 to 1 and painting the particles at its current
 * value. Each value change marks a region for repaint, and the paint uses the same origin,
 * particles and progress as that region.
 */
#include "widgets/celebration_burst.h"

#include "widgets/animation.h"

#include <QPainter>

namespace zelmo {

CelebrationBurst::CelebrationBurst(QPointF origin, QList<BurstPainter::Particle> particles, QWidget *parent)
    : QWidget(parent), m_origin(origin), m_particles(std::move(particles)), m_run(new Animation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(m_run, &Animation::valueChanged, this, &CelebrationBurst::onProgress);
    connect(m_run, &Animation::finished, this, [this] {
        hide();
        // Deletion is deferred because this runs inside a signal of m_run, which is a child of
        // this widget.
        deleteLater();
    });
    // Started after both connections, so no step or finish is missed.
    m_run->start(0, 1, BurstPainter::durationMs);
}

CelebrationBurst::~CelebrationBurst() = default;

qreal CelebrationBurst::progress() const
{
    return m_run->value();
}

void CelebrationBurst::onProgress()
{
    const QRegion now = BurstPainter::region(m_origin, m_particles, progress(), rect());
    update(m_drawn | now);
    m_drawn = now;
}

void CelebrationBurst::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BurstPainter::paint(painter, m_origin, m_particles, progress());
}

} // namespace zelmo
