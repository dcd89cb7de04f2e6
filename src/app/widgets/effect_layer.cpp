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

void EffectLayer::add(QWidget *effect)
{
    effect->setParent(this);
    effect->setAttribute(Qt::WA_TransparentForMouseEvents);
    effect->setFocusPolicy(Qt::NoFocus);
    effect->setGeometry(rect());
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
    if (event->removed() && effects().isEmpty())
        hide();
}

void EffectLayer::resizeEvent(QResizeEvent *)
{
    for (QWidget *effect : effects())
        effect->setGeometry(rect());
}

} // namespace zelmo
