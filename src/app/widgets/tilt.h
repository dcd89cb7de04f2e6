#pragma once

#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace zelmo {

class Animation;
class TransformEffect;

// Shows its content leaning in 3-D toward the pointer, by an angle that grows
// with the animation level: at level 2 a hovering mouse leans it, at level 3
// presses and drags do too; levels 0 and 1 show it plain.
class Tilt : public QWidget {
    Q_OBJECT
public:
    Tilt(QWidget *child, qreal strength = 1.0, QWidget *parent = nullptr);
    ~Tilt() override;

    static int maxAngleDegrees(int level);
    // The lean at the edge of the control, in radians.
    static qreal angleFor(int level, qreal strength);
    // The size while the pointer is on it.
    static qreal activeScale(int level);
    // The target for a pointer at pos in a box of this size: each axis from
    // -0.5 to 0.5. Not laid out (a zero side): no target.
    static std::optional<QPointF> aimFor(QPointF pos, QSizeF size);
    // The drawing transform of a lean (before centring on the control).
    static QTransform transformFor(QPointF lean, qreal angle, qreal scale);

    QWidget *child() const { return m_child; }
    void setTiltEnabled(bool on);

    // Pointer input, also for tests.
    void aimAt(QPointF pos);
    void release();

    QPointF target() const { return m_target; }
    QPointF lean() const;
    bool isActive() const { return m_active; }
    qreal currentScale() const;
    QTransform currentTransform() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int level() const;
    void setTarget(QPointF target, bool active);
    void apply();
    void watchPointer(bool on);

    QWidget *m_child;
    qreal m_strength;
    bool m_enabled = true;
    QPointF m_target;
    QPointF m_from;
    bool m_active = false;
    bool m_watching = false;
    Animation *m_lean;
    TransformEffect *m_effect;
};

} // namespace zelmo
