#pragma once

#include "widgets/burst_painter.h"

#include <QWidget>

namespace zelmo {

class Animation;

// One burst of particles over the whole window from a point (in this
// widget's coordinates). It lets every click through and deletes itself
// one second after its start; several may run at once. Each frame repaints
// only the cells its particles cross.
class CelebrationBurst : public QWidget {
    Q_OBJECT
public:
    // Starts at once, on the clock of the look of the parent's window.
    CelebrationBurst(QPointF origin, QList<BurstPainter::Particle> particles, QWidget *parent = nullptr);
    ~CelebrationBurst() override;

    QPointF origin() const { return m_origin; }
    const QList<BurstPainter::Particle> &particles() const { return m_particles; }
    qreal progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints where the particles were and where they are now, and no
    // more of what lies beneath.
    void onProgress();

    QPointF m_origin;
    QList<BurstPainter::Particle> m_particles;
    Animation *m_run;
    QRegion m_drawn;
};

} // namespace zelmo
