#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace zelmo {

// The in-app update service of the phone edition. On the computer it never
// offers an update; its set-up completes at once.
class UpdateService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> init() { co_return; }

Q_SIGNALS:
    void changed();
};

} // namespace zelmo
