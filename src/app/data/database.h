#pragma once

#include "core/row.h"
#include "data/sql_connection.h"
#include "data/sql_error.h"
#include "data/sql_worker.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace zelmo {

// The asynchronous face of the database. Every job is sent to the worker
// thread the moment it is called, so jobs reach SQLite in the order they were
// issued, and its result is awaited on the thread that owns this object (the
// UI thread). A job is one function of the connection: a transaction is one
// job. Errors arrive as the exceptions the job threw (SqlError for SQLite's).
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    // Runs on the worker between opening the file and switching it to WAL,
    // so it can refuse a file before anything is written to it.
    using OpenCheck = std::function<void(SqlConnection &)>;

    // Opens the file on the worker, in WAL mode with synchronous=FULL.
    QCoro::Task<> open(QString path, OpenCheck check = {});
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }

    QCoro::Task<Rows> query(QString sql, QVariantList args = {});
    // Completes with the number of rows the statement changed.
    QCoro::Task<qint64> execute(QString sql, QVariantList args = {});

    // Runs job(connection) on the worker. The job is queued now, not when
    // the task is first awaited.
    template<typename F>
    auto run(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlConnection &>>;

    // run() inside one transaction.
    template<typename F>
    auto transaction(F job, SqlConnection::TransactionMode mode = SqlConnection::TransactionMode::Immediate)
    {
        return run([job = std::move(job), mode](SqlConnection &c) mutable { return c.transaction(job, mode); });
    }

    // A hold keeps every job issued meanwhile back, in order, until it is
    // released (the last of several holds); jobs run through runPastHold()
    // reach the worker at once. A restore holds the database so that no
    // write lands in the store it replaces. Destroying the database releases
    // what is held.
    void hold() { ++m_holds; }
    void release();
    bool isHeld() const { return m_holds > 0; }
    template<typename F>
    auto runPastHold(F job)
    {
        m_passing = true;
        auto task = run(std::move(job));
        m_passing = false;
        return task;
    }

    // Completes after every job issued before it, with the memory SQLite
    // keeps for the connection (its page cache, mostly) and the pages the C
    // library keeps free given back to the system, on the worker: for a
    // store at rest, whose next reads find their pages in the system's
    // cache. Walking the heap takes tens of milliseconds of a large store.
    QCoro::Task<> releaseMemory();

    // No job is queued, held back or running, and none has its result on
    // the way back: what was issued has reached the file and its awaiter.
    bool isIdle() const { return *m_inFlight == 0; }

    // Completes after every job issued before it, with the connection closed.
    QCoro::Task<> close();
    // The same, blocking: for shutdown, when no event loop runs any more.
    void closeNow();

    // Whether the SQLite library works: opens and closes an in-memory database.
    static void checkLibrary();

private:
    template<typename R>
    struct JobState {
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
        std::exception_ptr error;
        bool done = false;
        std::coroutine_handle<> waiter;
    };

    template<typename R>
    struct JobAwaiter {
        std::shared_ptr<JobState<R>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        R await_resume()
        {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*state->value);
        }
    };

    // The awaiter is a named local: g++ 12 destroys temporaries inside a
    // co_await expression twice.
    template<typename R>
    static QCoro::Task<R> awaitJob(std::shared_ptr<JobState<R>> state)
    {
        JobAwaiter<R> awaiter{std::move(state)};
        if constexpr (std::is_void_v<R>)
            co_await awaiter;
        else
            co_return co_await awaiter;
    }

    // Queues a job of the connection handle itself; the base of all others.
    template<typename R, typename F>
    QCoro::Task<R> submit(F job);

    // Hands the finished job back to this object's thread, which sleeps
    // until it comes: a job waits for the disk far longer than a thread
    // takes to wake.
    static void deliver(std::function<void()> done);

    SqlWorker m_worker;
    int m_holds = 0;
    bool m_passing = false;
    QList<SqlWorker::Job> m_parked;
    // Counted and read on this object's thread only; shared so that a result
    // delivered after the database went still has it.
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
    bool m_open = false;
    QString m_path;
};

template<typename R, typename F>
QCoro::Task<R> Database::submit(F job)
{
    auto state = std::make_shared<JobState<R>>();
    ++*m_inFlight;
    auto posted = [state, inFlight = m_inFlight,
                   job = std::move(job)](std::unique_ptr<SqlConnection> &connection) mutable {
        try {
            if constexpr (std::is_void_v<R>)
                job(connection);
            else
                state->value.emplace(job(connection));
        } catch (...) {
            state->error = std::current_exception();
        }
        deliver([state, inFlight = std::move(inFlight)] {
            --*inFlight;
            state->done = true;
            if (auto waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        });
    };
    if (m_holds > 0 && !m_passing)
        m_parked.append(std::move(posted));
    else
        m_worker.post(std::move(posted));
    return awaitJob<R>(std::move(state));
}

template<typename F>
auto Database::run(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlConnection &>>
{
    using R = std::invoke_result_t<F &, SqlConnection &>;
    return submit<R>([job = std::move(job)](std::unique_ptr<SqlConnection> &connection) mutable -> R {
        if (!connection)
            throw SqlError(QStringLiteral("The database is not open"), 21 /* SQLITE_MISUSE */);
        return job(*connection);
    });
}

} // namespace zelmo
