#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zelmo {

class SqlConnection;

// The database's own thread. Jobs run one at a time, first in first out,
// each with the connection (which the jobs themselves open and close). The
// thread starts with the first job. Between jobs it sleeps: waiting awake
// for the next one cost several times SQLite's own processor time per write.
class SqlWorker {
public:
    using Job = std::function<void(std::unique_ptr<SqlConnection> &)>;

    SqlWorker();
    ~SqlWorker();
    SqlWorker(const SqlWorker &) = delete;
    SqlWorker &operator=(const SqlWorker &) = delete;

    void post(Job job);

    // Runs every job already posted, closes the connection and ends the
    // thread. Later posts start it again.
    void stop();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
    std::unique_ptr<SqlConnection> m_connection;
};

} // namespace zelmo
