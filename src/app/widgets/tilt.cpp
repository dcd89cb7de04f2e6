/*
 * Leans a wrapped widget toward the pointer by setting a perspective transform on its
 * TransformEffect. Enter puts an event filter on the application, whose mouse events go through
 * aimAt() to setTarget(), and that restarts the animation from the lean now shown. Each value
 * change runs apply(), which rebuilds the transform from the lean, the angle and the scale. Leave
 * and hide take the filter off and settle the lean back to flat. The level gates all of it and is
 * 0 while tilting is disabled.
 */
#include "widgets/tilt.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/transform_effect.h"

#include <QApplication>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace zelmo {

Tilt::Tilt(QWidget *child, qreal strength, QWidget *parent)
    : QWidget(parent),
      m_child(child),
      m_strength(strength),
      m_lean(new Animation(this, Curves::easeOut())),
      m_effect(new TransformEffect(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Room for the leaned and enlarged picture to reach past the widget's edges.
    m_effect->setMargin(16);
    setSizePolicy(child->sizePolicy());
    connect(m_lean, &Animation::valueChanged, this, &Tilt::apply);
}

Tilt::~Tilt()
{
    watchPointer(false);
}

int Tilt::maxAngleDegrees(int level)
{
    static constexpr int angles[] = {0, 0, 3, 7};
    return angles[std::clamp(level, 0, 3)];
}

qreal Tilt::angleFor(int level, qreal strength)
{
    return maxAngleDegrees(level) * strength * std::numbers::pi / 180;
}

qreal Tilt::activeScale(int level)
{
    static constexpr qreal k[] = {0, 0, 0.75, 1.0};
    // Level 2 gives 1 + 0.75 * 0.02 = 1.015, level 3 gives 1.02.
    return 1 + k[std::clamp(level, 0, 3)] * 0.02;
}

std::optional<QPointF> Tilt::aimFor(QPointF pos, QSizeF size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // In a box 200 wide, x = 150 gives 150 / 200 - 0.5 = 0.25; positions outside the box clamp to
    // its edge.
    return QPointF(std::clamp(pos.x() / size.width() - 0.5, -0.5, 0.5),
                   std::clamp(pos.y() / size.height() - 0.5, -0.5, 0.5));
}

QTransform Tilt::transformFor(QPointF lean, qreal angle, qreal scale)
{
    QMatrix4x4 m;
    // Set before the rotations, so that the depth they give a point enters its perspective
    // divisor; toTransform() then drops the depth itself.
    m(3, 2) = 0.0011f;
    const qreal toDegrees = 180 / std::numbers::pi;
    // A lean of 0.5, the edge, times 2 gives the full angle.
    m.rotate(float(-lean.y() * angle * 2 * toDegrees), 1, 0, 0);
    m.rotate(float(lean.x() * angle * 2 * toDegrees), 0, 1, 0);
    m.scale(float(scale));
    return m.toTransform();
}

int Tilt::level() const
{
    return m_enabled ? Look::of(this).motion().level() : 0;
}

void Tilt::setTiltEnabled(bool on)
{
    m_enabled = on;
    // The level is already 0 here, so the plain transform shows at once instead of the settle.
    if (!on)
        release();
    apply();
}

QPointF Tilt::lean() const
{
    const qreal v = m_lean->value();
    // Not clamped: an animation value above 1 carries the lean past its target.
    return m_from + (m_target - m_from) * v;
}

qreal Tilt::currentScale() const
{
    return m_active ? activeScale(level()) : 1.0;
}

QTransform Tilt::currentTransform() const
{
    if (maxAngleDegrees(level()) == 0)
        return QTransform();
    return transformFor(lean(), angleFor(level(), m_strength), currentScale());
}

void Tilt::aimAt(QPointF pos)
{
    if (maxAngleDegrees(level()) == 0)
        return;
    const std::optional<QPointF> aim = aimFor(pos, QSizeF(size()));
    if (!aim)
        return;
    setTarget(*aim, true);
}

void Tilt::release()
{
    if (!m_active)
        return;
    setTarget(QPointF(0, 0), false);
}

void Tilt::setTarget(QPointF target, bool active)
{
    // Read before m_from and m_target change, since lean() is worked out from both; a new aim in
    // mid-move then continues without a jump.
    const QPointF shown = lean();
    const bool releasing = m_active && !active;
    m_active = active;
    m_from = shown;
    m_target = target;
    // A quick follow while the pointer is on it, a springy settle after.
    m_lean->setCurve(releasing ? Curves::elasticOut() : Curves::easeOut());
    m_lean->start(0, 1, releasing ? 420 : 120);
    apply();
    // The leaning picture shows what the pointer's move changed in it.
    if (active)
        m_effect->refresh();
}

void Tilt::apply()
{
    m_effect->setTransform(currentTransform());
}

void Tilt::watchPointer(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Tilt::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (level() >= 2)
            watchPointer(true);
        break;
    case QEvent::Leave:
        watchPointer(false);
        release();
        break;
    case QEvent::Hide:
        watchPointer(false);
        release();
        break;
    default:
        if (event->type() == Look::changeEvent()) {
            if (level() < 2)
                release();
            apply();
        }
        break;
    }
    return QWidget::event(event);
}

bool Tilt::eventFilter(QObject *, QEvent *event)
{
    // Watches the pointer anywhere over the control (its content included)
    // while the mouse is inside it.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The filter sees events sent to other objects, so only the global position can be mapped to
    // this widget.
    const QPointF pos = mapFromGlobal(mouse->globalPosition());
    const int l = level();
    if (type == QEvent::MouseButtonRelease) {
        release();
        return false;
    }
    const bool pressed = type == QEvent::MouseButtonPress || mouse->buttons() != Qt::NoButton;
    if (!rect().contains(pos.toPoint()))
        return false;
    // Level 2 follows only a mouse with no button down; level 3 follows both. Outside the
    // rectangle the last target stays until a release.
    if ((pressed && l >= 3) || (!pressed && l >= 2))
        aimAt(pos);
    return false;
}

} // namespace zelmo
