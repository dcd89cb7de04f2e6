#include "data/sql_worker.h"

#include "data/sql_connection.h"

#include <chrono>

namespace zelmo {

namespace {

constexpr auto kWatchAfterJob = std::chrono::microseconds(2000);

} // namespace

SqlWorker::SqlWorker() = default;

SqlWorker::~SqlWorker()
{
    stop();
}

void SqlWorker::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_queued.fetch_add(1, std::memory_order_release);
        if (!m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { loop(); });
        }
    }
    // Outside the lock: a woken thread does not wait for it.
    m_wake.notify_one();
}

void SqlWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_connection.reset();
}

void SqlWorker::loop()
{
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + kWatchAfterJob;
        while (m_queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_queued.fetch_sub(1, std::memory_order_relaxed);
        }
        job(m_connection); // jobs catch their own errors
    }
    m_connection.reset();
}

} // namespace zelmo
