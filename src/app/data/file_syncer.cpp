/*
 * Syncs files one after another on a single background thread fed by a locked queue. finish()
 * closes the queue, lets the thread empty it and passes on a failure, so it is called once, after
 * the last add().
 */
#include "data/file_syncer.h"

#include "core/file_ops.h"

namespace zelmo {

// The thread starts here at once, which is sound because m_thread is declared last and the members
// run() uses already exist.
FileSyncer::FileSyncer() : m_thread([this] { run(); }) {}

FileSyncer::~FileSyncer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_dropped = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void FileSyncer::add(QString path)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(path));
    }
    m_wake.notify_one();
}

void FileSyncer::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_one();
    m_thread.join();
    if (m_error)
        std::rethrow_exception(m_error);
}

void FileSyncer::run()
{
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_closed; });
            // Closing alone still lets the queue drain. After a failure the remaining paths are
            // left unsynced, so m_error keeps the first one.
            if (m_dropped || m_error || m_queue.empty())
                return;
            path = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            FileOps::syncFile(path);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
        }
    }
}

} // namespace zelmo
