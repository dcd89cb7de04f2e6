#pragma once

#include "core/completion.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelmo {

// One run of an operation at a time (a token refresh, a key look-up): a
// caller that comes while it runs gets that run's outcome, a failure
// included, instead of starting another.
template<typename T>
class SharedRun {
public:
    bool running() const { return m_slot->current != nullptr; }

    // Starts a run unless one is under way, and gives its outcome either way.
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> start) { return join(m_slot, std::move(start)); }

    // The run under way still answers its callers; the next call starts
    // afresh.
    void forget() { m_slot->current.reset(); }

private:
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    struct State {
        std::vector<Completion<Outcome>> waiters;
    };
    // Outlives the owner while a run finishes.
    struct Slot {
        std::shared_ptr<State> current;
    };

    static QCoro::Task<T> join(std::shared_ptr<Slot> slot, std::function<QCoro::Task<T>()> start)
    {
        if (const std::shared_ptr<State> running = slot->current) {
            Completion<Outcome> done;
            running->waiters.push_back(done);
            Outcome outcome = co_await done;
            if (outcome.error)
                std::rethrow_exception(outcome.error);
            co_return std::move(*outcome.value);
        }
        auto state = std::make_shared<State>();
        slot->current = state;
        Outcome outcome;
        try {
            outcome.value.emplace(co_await start());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        if (slot->current == state)
            slot->current.reset();
        for (Completion<Outcome> &waiter : state->waiters)
            waiter.complete(outcome);
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }

    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};

} // namespace zelmo
