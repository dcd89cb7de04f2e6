#pragma once

#include "core/local_time.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/navigator.h"

#include <QDateTime>

namespace zelmo {

// A window with its navigator over an empty page, on the look's manual clock.
class NavigatorFixture : public LookFixture {
protected:
    explicit NavigatorFixture(QSize size = QSize(420, 800))
    {
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->setGeometry(QRect(QPoint(0, 0), size));
        navigator->setRootPage(new QWidget);
        show();
        QApplication::setActiveWindow(window.get());
    }

    // The content of the top overlay as a T, or nullptr.
    template<typename T>
    T *topContent() const
    {
        Overlay *overlay = navigator->topOverlay();
        return overlay ? overlay->findChild<T *>() : nullptr;
    }

    static QDateTime at(const QDate &day, int hour, int minute) { return localDateTime(day, QTime(hour, minute)); }

    Navigator *navigator = nullptr;
};

} // namespace zelmo
