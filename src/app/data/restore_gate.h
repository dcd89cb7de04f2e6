#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>

namespace zelmo {

// Keeps writes asked for while a restore runs away from the data it brings:
// each waits until the restore (its reload included) has ended, then fails
// with replacedData() when the restore replaced the data, since it was meant
// for records that are gone, or goes on when the restore changed nothing.
// Waiters resume through the event queue, in the order they came, also when
// the gate goes first (they then fail).
class RestoreGate {
public:
    RestoreGate() = default;
    ~RestoreGate();
    RestoreGate(const RestoreGate &) = delete;
    RestoreGate &operator=(const RestoreGate &) = delete;

    static QString replacedData() { return QStringLiteral("A restore replaced the data"); }

    void begin();
    // The end of what begin() began; the waiters go once every restore has
    // ended, failing when any of them replaced the data.
    void end(bool replaced);
    bool isClosed() const { return m_running > 0; }

    // Completes at once while no restore runs; else once it has ended,
    // throwing StateError(replacedData()) when it replaced the data. Touches
    // the gate only before it waits.
    QCoro::Task<> pass();

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool replaced = false;
        bool woken = false;
    };
    struct Awaiter {
        std::shared_ptr<Waiter> waiter;
        bool await_ready() const noexcept { return waiter->woken; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->handle = handle; }
        void await_resume() const;
    };

    void wake(bool replaced);

    int m_running = 0;
    bool m_replaced = false;
    QList<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace zelmo
