/*
 * Wraps a control and enters itself in its window's registry when shown, reparented or told of a
 * look change. m_registry remembers where it is listed, so that it can leave that registry on a
 * move or on destruction.
 */
#include "widgets/guide_target.h"

#include "widgets/guide_targets.h"
#include "widgets/look.h"

#include <QEvent>
#include <QVBoxLayout>

namespace zelmo {

GuideTarget::GuideTarget(const QString &id, QWidget *child, QWidget *parent) : QWidget(parent), m_id(id), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

GuideTarget::~GuideTarget()
{
    if (m_registry)
        m_registry->remove(m_id, this);
}

bool GuideTarget::event(QEvent *event)
{
    // Placed when it becomes part of a window, and again when it moves.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange ||
        event->type() == Look::changeEvent()) {
        // A widget without a parent is its own window and is not registered yet.
        if (window() != this || parentWidget()) {
            GuideTargets &registry = Look::of(this).guides();
            if (m_registry && m_registry != &registry)
                m_registry->remove(m_id, this);
            m_registry = &registry;
            registry.place(m_id, this);
        }
    }
    return QWidget::event(event);
}

} // namespace zelmo
