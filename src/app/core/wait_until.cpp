#include "core/wait_until.h"

#include <QEventLoop>
#include <QTimer>

namespace zelmo {

namespace {

// What ends the wait is a result delivered through the event loop; looking
// this often costs nothing next to a write to the disk.
constexpr int kLookMs = 5;

} // namespace

bool waitUntil(const std::function<bool()> &done, int boundMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(kLookMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

} // namespace zelmo
