#include "data/restore_progress.h"

#include <algorithm>

namespace zelmo {

RestoreProgress::RestoreProgress(ByteProgress report, qint64 total)
    : m_report(std::move(report)), m_total(total), m_step(std::max<qint64>(total / kReports, 1))
{
}

void RestoreProgress::start()
{
    const std::lock_guard lock(m_mutex);
    m_next = std::min(m_step, m_total);
    m_report(0, m_total);
}

void RestoreProgress::add(qint64 bytes)
{
    if (bytes <= 0)
        return;
    // Counted and reported under one lock, so the reports of two threads
    // are queued in the order of their counts.
    const std::lock_guard lock(m_mutex);
    m_done = std::min(m_done + bytes, m_total);
    if (m_done < m_next)
        return;
    // The end is reported once.
    m_next = m_done < m_total ? std::min(m_done + m_step, m_total) : m_total + 1;
    m_report(m_done, m_total);
}

} // namespace zelmo
