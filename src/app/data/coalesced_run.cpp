#include "data/coalesced_run.h"

#include <QList>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <utility>

namespace zelmo {

struct CoalescedRun::Round {
    std::exception_ptr failure;
    bool done = false;
    QList<std::coroutine_handle<>> waiters;
};

// Resumed by the run itself when it ends, never by a queued signal: two runs
// may end before the event loop turns once.
struct CoalescedRun::RoundEnd {
    std::shared_ptr<Round> round;
    bool await_ready() const noexcept { return round->done; }
    void await_suspend(std::coroutine_handle<> handle) { round->waiters << handle; }
    void await_resume() const noexcept {}
};

CoalescedRun::CoalescedRun(Job job, QObject *parent) : QObject(parent), m_job(std::move(job)) {}

CoalescedRun::~CoalescedRun() = default;

QCoro::Task<> CoalescedRun::run()
{
    if (m_running) {
        if (!m_next)
            m_next = std::make_shared<Round>();
        return waitFor(m_next);
    }
    return drive();
}

QCoro::Task<> CoalescedRun::drive()
{
    QPointer<CoalescedRun> self(this);
    m_running = true;
    const auto mine = std::make_shared<Round>();
    co_await runRound(mine);
    while (self && m_next) {
        std::shared_ptr<Round> next = std::move(m_next);
        m_next.reset();
        co_await runRound(std::move(next));
    }
    if (!self)
        co_return;
    m_running = false;
    if (mine->failure)
        std::rethrow_exception(mine->failure);
}

QCoro::Task<> CoalescedRun::runRound(std::shared_ptr<Round> round)
{
    QPointer<CoalescedRun> self(this);
    // The job lives in this frame while it runs, whatever happens to the
    // object meanwhile.
    const Job job = m_job;
    try {
        co_await job();
    } catch (...) {
        round->failure = std::current_exception();
    }
    round->done = true;
    if (self)
        Q_EMIT ended();
    for (const std::coroutine_handle<> waiter : std::exchange(round->waiters, {}))
        waiter.resume();
}

QCoro::Task<> CoalescedRun::waitFor(std::shared_ptr<Round> round)
{
    RoundEnd end{round};
    co_await end;
    if (round->failure)
        std::rethrow_exception(round->failure);
}

} // namespace zelmo
