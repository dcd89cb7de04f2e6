#include "widgets/fill_box.h"

#include "widgets/companion.h"

#include <QChildEvent>

namespace zelmo {

namespace {

// What lies over a child on its behalf keeps its own place.
bool fills(const QWidget *child)
{
    return !child->isWindow() && !qobject_cast<const Companion *>(child);
}

} // namespace

FillBox::FillBox(QWidget *parent) : QWidget(parent) {}

void FillBox::resizeEvent(QResizeEvent *)
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (fills(child))
            child->setGeometry(rect());
    }
}

void FillBox::childEvent(QChildEvent *event)
{
    // A child is complete only once it is polished (ChildAdded comes from
    // inside its constructor).
    if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
        auto *child = static_cast<QWidget *>(event->child());
        if (fills(child))
            child->setGeometry(rect());
    }
    QWidget::childEvent(event);
}

} // namespace zelmo
