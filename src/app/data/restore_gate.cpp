#include "data/restore_gate.h"

#include "core/state_error.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zelmo {

RestoreGate::~RestoreGate()
{
    // The store goes while a restore runs: what waited is not to be written.
    wake(true);
}

void RestoreGate::begin()
{
    ++m_running;
}

void RestoreGate::end(bool replaced)
{
    m_replaced = m_replaced || replaced;
    if (m_running == 0 || --m_running > 0)
        return;
    wake(std::exchange(m_replaced, false));
}

void RestoreGate::Awaiter::await_resume() const
{
    if (waiter->replaced)
        throw StateError(replacedData());
}

QCoro::Task<> RestoreGate::pass()
{
    if (m_running == 0)
        co_return;
    auto waiter = std::make_shared<Waiter>();
    m_waiters.append(waiter);
    // A named awaiter: g++ 12 destroys temporaries inside a co_await twice.
    Awaiter awaiter{std::move(waiter)};
    co_await awaiter;
}

void RestoreGate::wake(bool replaced)
{
    if (m_waiters.isEmpty())
        return;
    const QList<std::shared_ptr<Waiter>> waiters = std::exchange(m_waiters, {});
    for (const std::shared_ptr<Waiter> &waiter : waiters) {
        waiter->replaced = replaced;
        waiter->woken = true;
    }
    // Through the application's queue: the gate (and the store) may be gone
    // by then, and a waiter that goes on issues its write in turn.
    auto resume = [waiters] {
        for (const std::shared_ptr<Waiter> &waiter : waiters)
            if (auto handle = std::exchange(waiter->handle, {}))
                handle.resume();
    };
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(resume), Qt::QueuedConnection);
}

} // namespace zelmo
