/*
 * Runs database jobs on one background thread. post() queues a job and starts the thread if none
 * is there; loop() takes jobs out under the lock but runs them outside it, so posting does not
 * wait for a running job.
 */
#include "data/sql_worker.h"

#include "data/sql_connection.h"

namespace zelmo {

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
    // Must not be reached from a job, as the thread would then join itself.
    m_thread.join();
    m_connection.reset();
}

void SqlWorker::loop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Empty after the wait means stopping; jobs still queued are run first.
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(m_connection); // jobs catch their own errors
    }
    m_connection.reset();
}

} // namespace zelmo
