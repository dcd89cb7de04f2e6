#include "widgets/fill_box.h"

#include <QChildEvent>

namespace zelmo {

FillBox::FillBox(QWidget *parent) : QWidget(parent) {}

void FillBox::resizeEvent(QResizeEvent *)
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            child->setGeometry(rect());
    }
}

void FillBox::childEvent(QChildEvent *event)
{
    // A child is complete only once it is polished (ChildAdded comes from
    // inside its constructor).
    if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
        auto *child = static_cast<QWidget *>(event->child());
        if (!child->isWindow())
            child->setGeometry(rect());
    }
    QWidget::childEvent(event);
}

} // namespace zelmo
