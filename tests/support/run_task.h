#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zelmo {

namespace RunTaskDetail {

template<typename T>
struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace RunTaskDetail

// Runs the event loop until the task has finished and returns its result.
// An exception inside the task is thrown here, so the test fails with it
// (or EXPECT_THROW sees it); a task that never ends fails after the timeout.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    auto outcome = std::make_shared<RunTaskDetail::Outcome<T>>();
    auto runner = RunTaskDetail::capture(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
        loop.exec();
        outcome->loop = nullptr;
        if (!outcome->done)
            throw std::runtime_error("the task did not finish in time");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace zelmo
