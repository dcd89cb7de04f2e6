/*
 * Keeps a widget matched to a sibling by filtering that sibling's events. Geometry changes lead to
 * follow, stacking changes to restack, and showing, hiding and a change of parent are mirrored.
 * The filter returns false throughout, so the target still receives its events.
 */
#include "widgets/companion.h"

#include <QEvent>

namespace zelmo {

Companion::Companion(QWidget *target, Side side) : QWidget(target->parentWidget()), m_target(target), m_side(side)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
    // isHidden() tells only whether the target itself is hidden, so a target in a window not yet
    // shown still gets a companion ready to appear with it.
    setVisible(!target->isHidden());
    restack();
}

void Companion::setMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    follow();
}

void Companion::retire()
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = nullptr;
    hide();
    deleteLater();
}

void Companion::follow()
{
    if (m_target)
        setGeometry(m_target->geometry().marginsAdded(m_margins));
}

void Companion::restack()
{
    // Restacking the target sends it another ZOrderChange, which comes back here through the
    // filter; m_stacking stops that loop.
    if (!m_target || m_stacking || m_target->parentWidget() != parentWidget())
        return;
    m_stacking = true;
    stackUnder(m_target);
    // The first step puts this widget directly beneath the target, so swapping the two keeps the
    // pair's place among the siblings.
    if (m_side == Side::Above)
        m_target->stackUnder(this);
    m_stacking = false;
}

bool Companion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        follow();
        break;
    case QEvent::Resize:
        follow();
        targetResized();
        break;
    case QEvent::Show:
        show();
        break;
    case QEvent::Hide:
        hide();
        break;
    case QEvent::ZOrderChange:
        restack();
        break;
    case QEvent::ParentChange:
        if (QWidget *parent = m_target->parentWidget()) {
            // setParent hides a widget, so visibility has to be restored afterwards, along with
            // place and stacking.
            setParent(parent);
            follow();
            setVisible(!m_target->isHidden());
            restack();
        } else {
            hide();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace zelmo
