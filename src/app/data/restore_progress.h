#pragma once

#include "data/queued_progress.h"

#include <mutex>

namespace zelmo {

// How far a restore has come, in bytes of its work: the text of the rows as
// they are written and the vault files as they are laid out, on two threads
// at once. Reports reach the caller in order, from 0 up to the total, a few
// hundred at most however many rows there are.
class RestoreProgress {
public:
    RestoreProgress(ByteProgress report, qint64 total);

    qint64 total() const { return m_total; }
    // Reports that nothing is done yet.
    void start();
    // Any thread.
    void add(qint64 bytes);

private:
    static constexpr qint64 kReports = 200;

    const ByteProgress m_report;
    const qint64 m_total;
    const qint64 m_step;
    std::mutex m_mutex;
    qint64 m_done = 0;
    qint64 m_next = 0;
};

} // namespace zelmo
