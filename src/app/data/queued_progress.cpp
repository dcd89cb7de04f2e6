#include "data/queued_progress.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <utility>

namespace zelmo {

ByteProgress queuedProgress(QObject *receiver, ByteProgress progress)
{
    if (!progress)
        return [](qint64, qint64) {};
    // Made and read on the receiver's thread; the workers only pass it on.
    auto target = std::make_shared<const std::pair<QPointer<QObject>, ByteProgress>>(receiver, std::move(progress));
    return [target](qint64 done, qint64 total) {
        auto show = [target, done, total] {
            if (target->first)
                target->second(done, total);
        };
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(show), Qt::QueuedConnection);
    };
}

} // namespace zelmo
