#include "widgets/transform_effect.h"

#include "core/squircle.h"
#include "widgets/companion.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zelmo {

// Paints the moving picture of its widget, just above it.
class StandIn : public Companion {
public:
    explicit StandIn(TransformEffect *effect) : Companion(effect->target(), Side::Above), m_effect(effect) {}

    void leave()
    {
        m_effect = nullptr;
        retire();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_effect)
            return;
        // A widget around it that moves too paints this frame into its own.
        for (QWidget *w = target()->parentWidget(); w; w = w->parentWidget()) {
            if (const TransformEffect *outer = TransformEffect::of(w); outer && outer->isDrawnApart())
                return;
        }
        QPainter painter(this);
        painter.translate(margins().left(), margins().top());
        m_effect->paintFrame(painter);
    }

    void targetResized() override
    {
        if (m_effect)
            m_effect->refreshLater();
    }

private:
    TransformEffect *m_effect;
};

TransformEffect::TransformEffect(QWidget *target) : QObject(target), m_target(target)
{
    target->installEventFilter(this);
}

TransformEffect::~TransformEffect()
{
    // The widget is not touched: it may be going itself.
    if (m_standIn)
        static_cast<StandIn *>(m_standIn.data())->leave();
}

TransformEffect *TransformEffect::of(const QWidget *target)
{
    return target ? target->findChild<TransformEffect *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TransformEffect::setTransform(const QTransform &transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    apply();
}

void TransformEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    apply();
}

void TransformEffect::setMargin(qreal margin)
{
    m_margin = int(std::ceil(std::max<qreal>(margin, 0)));
    if (m_standIn)
        m_standIn->setMargins(QMargins(m_margin, m_margin, m_margin, m_margin));
}

void TransformEffect::setClip(qreal radius, bool topOnly)
{
    m_clipRadius = radius;
    m_clipTopOnly = topOnly;
    if (m_standIn)
        m_standIn->update();
}

void TransformEffect::refresh()
{
    m_stale = true;
    if (m_standIn && m_opacity > 0)
        takePicture();
}

void TransformEffect::refreshLater()
{
    m_stale = true;
    if (m_refreshing)
        return;
    m_refreshing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshing = false;
            if (m_stale && m_standIn && m_opacity > 0)
                takePicture();
        },
        Qt::QueuedConnection);
}

bool TransformEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    // A widget made before its parent moves once it is placed in one.
    if (event->type() == QEvent::ParentChange)
        apply();
    // One hidden meanwhile is taken when it shows.
    else if (event->type() == QEvent::Show && m_stale && m_standIn)
        refreshLater();
    return false;
}

namespace {

// A transform that moves nothing by as much as a thousandth of a pixel
// across a large window (a scale that ends at 0.96 + 0.04).
bool restsAt(const QTransform &t)
{
    const qreal e = 1e-7;
    return std::abs(t.m11() - 1) < e && std::abs(t.m22() - 1) < e && std::abs(t.m33() - 1) < e &&
           std::abs(t.m12()) < e && std::abs(t.m21()) < e && std::abs(t.m13()) < e && std::abs(t.m23()) < e &&
           std::abs(t.dx()) < e && std::abs(t.dy()) < e;
}

} // namespace

void TransformEffect::apply()
{
    // A window of its own draws itself.
    if ((restsAt(m_transform) && m_opacity >= 1) || m_target->isWindow()) {
        rest();
        return;
    }
    if (!m_standIn) {
        m_standIn = new StandIn(this);
        m_standIn->setMargins(QMargins(m_margin, m_margin, m_margin, m_margin));
        m_stale = true;
        hold(true);
        // What fills a widget on the next turn of the event loop (a page's
        // first refresh) shows in the picture taken then.
        if (m_opacity > 0)
            refreshLater();
    }
    // A widget coming in from nothing is taken once it starts to show.
    if (m_stale && m_opacity > 0)
        takePicture();
    m_standIn->update();
    for (TransformEffect *outer = movingOuter(); outer; outer = outer->movingOuter())
        outer->m_standIn->update();
}

void TransformEffect::rest()
{
    if (!m_standIn)
        return;
    static_cast<StandIn *>(m_standIn.data())->leave();
    m_standIn = nullptr;
    m_picture = QPixmap();
    m_stale = true;
    hold(false);
}

void TransformEffect::hold(bool on)
{
    if (on == m_held)
        return;
    m_held = on;
    // Held, the widget and everything in it are not drawn; it keeps its
    // place, its focus and its input.
    m_target->setUpdatesEnabled(!on);
    // A picture around it that showed (or left out) the widget as it was
    // is taken again.
    refreshOuters();
}

void TransformEffect::refreshOuters()
{
    for (TransformEffect *outer = movingOuter(); outer; outer = outer->movingOuter())
        outer->refresh();
}

TransformEffect *TransformEffect::movingOuter() const
{
    for (QWidget *w = m_target->parentWidget(); w; w = w->parentWidget()) {
        if (TransformEffect *outer = of(w); outer && outer->isDrawnApart())
            return outer;
    }
    return nullptr;
}

void TransformEffect::takePicture()
{
    // Nothing of a hidden widget shows; it may not even be filled yet.
    if (!m_target->isVisible())
        return;
    // A held widget draws nothing, nor does anything in it: the holds
    // around it and its own are lifted while the picture is taken (the
    // moving widgets inside it stay held and are painted live).
    QList<QWidget *> lifted;
    for (QWidget *w = m_target; w; w = w->parentWidget()) {
        if (const TransformEffect *effect = of(w); effect && effect->m_held)
            lifted.prepend(w);
    }
    for (QWidget *w : std::as_const(lifted))
        w->setUpdatesEnabled(true);
    m_picture = m_target->grab();
    for (auto it = lifted.crbegin(); it != lifted.crend(); ++it)
        (*it)->setUpdatesEnabled(false);
    m_stale = false;
    if (m_standIn)
        m_standIn->update();
}

QList<TransformEffect *> TransformEffect::movingInside() const
{
    QList<TransformEffect *> inside;
    for (TransformEffect *effect : m_target->findChildren<TransformEffect *>()) {
        if (effect != this && effect->isDrawnApart() && effect->movingOuter() == this &&
            effect->m_target->isVisibleTo(m_target))
            inside.append(effect);
    }
    return inside;
}

QPixmap TransformEffect::composed() const
{
    const QList<TransformEffect *> inside = movingInside();
    if (inside.isEmpty())
        return m_picture;
    QPixmap frame(m_picture.size());
    frame.setDevicePixelRatio(m_picture.devicePixelRatio());
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.drawPixmap(0, 0, m_picture);
    for (const TransformEffect *effect : inside) {
        // Clipped by its parent, as it would be on the screen.
        const QWidget *parent = effect->m_target->parentWidget();
        painter.save();
        painter.setClipRect(QRect(parent->mapTo(m_target, QPoint(0, 0)), parent->size()));
        painter.translate(effect->m_target->mapTo(m_target, QPoint(0, 0)));
        effect->paintFrame(painter);
        painter.restore();
    }
    return frame;
}

void TransformEffect::paintFrame(QPainter &painter) const
{
    if (m_opacity <= 0 || m_picture.isNull())
        return;
    const QPixmap picture = composed();
    const QRectF area(QPointF(0, 0), picture.deviceIndependentSize());
    const QPointF centre = area.center();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * m_opacity);
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * m_transform *
                             QTransform::fromTranslate(centre.x(), centre.y()),
                         true);
    if (m_clipRadius < 0) {
        painter.drawPixmap(QPointF(0, 0), picture);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(picture));
        painter.drawPath(m_clipTopOnly ? Squircle::topPath(area, m_clipRadius) : Squircle::path(area, m_clipRadius));
    }
    painter.restore();
}

} // namespace zelmo
