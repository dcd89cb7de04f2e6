#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace zelmo {

// Flushes files to the disk on a thread of its own, in the order they are
// handed over, so that waiting on the disk overlaps whatever makes the next
// files. Going, it drops what it has not flushed and waits for the file at
// hand.
class FileSyncer {
public:
    FileSyncer();
    ~FileSyncer();
    FileSyncer(const FileSyncer &) = delete;
    FileSyncer &operator=(const FileSyncer &) = delete;

    void add(QString path);
    // Waits until every file handed over is on the disk; throws the first
    // failure.
    void finish();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    bool m_closed = false;
    bool m_dropped = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace zelmo
