#include "core/drain_events.h"

#include <QCoreApplication>
#include <QEvent>

namespace zelmo {

namespace {

// Each round delivers what the one before queued: a resumed coroutine
// completes the next, an overlay's deletion completes its awaiter.
constexpr int kRounds = 64;

} // namespace

void drainEvents()
{
    if (!QCoreApplication::instance())
        return;
    for (int i = 0; i < kRounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zelmo
