/*
 * Hosts effects as full-size children and ties its own visibility to them: add() shows the layer,
 * and childEvent() hides it once the last child is gone. The layer's mask is the union of the
 * reaches, until an effect without a reach lifts it.
 */
#include "widgets/effect_layer.h"

#include "widgets/navigator.h"

#include <QChildEvent>

namespace zelmo {

EffectLayer::EffectLayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

EffectLayer *EffectLayer::of(const QWidget *context)
{
    Navigator *navigator = Navigator::of(context);
    return navigator ? navigator->effects() : nullptr;
}

void EffectLayer::add(QWidget *effect, const QRegion &reach)
{
    effect->setParent(this);
    effect->setAttribute(Qt::WA_TransparentForMouseEvents);
    effect->setFocusPolicy(Qt::NoFocus);
    effect->setGeometry(rect());
    // Starting from hidden, the reaches of earlier effects are dropped; while the layer is shown
    // they only grow, even after an effect has gone.
    if (!isVisible()) {
        m_reach = {};
        m_everywhere = false;
    }
    // A mask set while hidden costs nothing; set while shown, Qt repaints
    // everything outside it, which only a second effect at once brings.
    if (reach.isEmpty()) {
        m_everywhere = true;
        clearMask();
    } else {
        effect->setMask(reach);
        m_reach |= reach;
        if (!m_everywhere)
            setMask(m_reach);
    }
    effect->show();
    show();
}

QList<QWidget *> EffectLayer::effects() const
{
    return findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

void EffectLayer::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Deleting a child sends the removal too, so an effect that deletes itself is enough.
    if (event->removed() && effects().isEmpty())
        hide();
}

void EffectLayer::resizeEvent(QResizeEvent *)
{
    for (QWidget *effect : effects())
        effect->setGeometry(rect());
}

} // namespace zelmo
