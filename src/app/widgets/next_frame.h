#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace zelmo {

// Completes after the widget's next paint (at once, from the event loop, when
// it is not shown, and when it is destroyed meanwhile).
QCoro::Task<> nextFrame(QWidget *widget);

} // namespace zelmo
