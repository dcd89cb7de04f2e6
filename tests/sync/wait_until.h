#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace zelmo {

// Runs the event loop until done() holds or the time is up; whether it holds.
// For sockets, whose traffic has no task to await.
inline bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace zelmo
