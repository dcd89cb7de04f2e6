/*
 * Provides the timers for time-outs and pauses; pause and NetTry both go through after, so
 * overriding that one method controls both.
 */
#include "google/net_timer.h"

#include "core/completion.h"

#include <QTimer>

#include <memory>

namespace zelmo {

void NetTimer::after(int ms, QObject *context, std::function<void()> fire)
{
    QTimer::singleShot(ms, context, std::move(fire));
}

QCoro::Task<> NetTimer::pause(int ms)
{
    Completion<bool> done;
    // The context lives in the coroutine's frame, so destroying a waiting coroutine also cancels
    // its timer.
    auto context = std::make_unique<QObject>();
    after(ms, context.get(), [done]() mutable { done.complete(true); });
    co_await done;
}

NetTimer &NetTimer::system()
{
    static NetTimer timer;
    return timer;
}

NetTry::NetTry(NetTimer &timer, int timeoutMs, int number) : m_number(number)
{
    timer.after(timeoutMs, this, [this] {
        m_expired = true;
        Q_EMIT ranOut();
    });
}

} // namespace zelmo
