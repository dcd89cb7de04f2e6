/*
 * Runs worker threads that take file regions from a queue and store each CRC-32 in a slot reserved
 * when the region was added. One mutex guards the queue, the slots, the busy count and the stop
 * flag; reading happens outside it. finish() waits until the queue is empty and no worker is busy.
 */
#include "core/crc_pool.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

namespace zelmo {

namespace {

constexpr qint64 kReadStep = qint64(1) << 20;

} // namespace

CrcPool::CrcPool(int threads)
{
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

CrcPool::~CrcPool()
{
    stop();
}

void CrcPool::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void CrcPool::add(const QString &path, qint64 offset, qint64 size)
{
    {
        const std::lock_guard lock(m_mutex);
        // The slot number is taken before the slot is appended, so it points at the new one.
        m_queue.push_back({m_sums.size(), path, offset, size});
        m_sums.emplace_back();
    }
    m_wake.notify_one();
}

std::vector<CrcPool::Sum> CrcPool::finish()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    // A copy is returned and the slots stay, so a later call also lists the earlier sums.
    return m_sums;
}

void CrcPool::work()
{
    std::vector<char> buffer(static_cast<size_t>(kReadStep));
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const Region region = m_queue.front();
        m_queue.pop_front();
        // Counted in the same locked step as the pop; otherwise finish() could see an empty queue
        // and no busy worker while this region is still unread.
        ++m_busy;
        lock.unlock();
        const Sum sum = sumOf(region, buffer);
        lock.lock();
        --m_busy;
        m_sums[region.index] = sum;
        m_idle.notify_all();
    }
}

CrcPool::Sum CrcPool::sumOf(const Region &region, std::vector<char> &buffer)
{
    const int fd = ::open(QFile::encodeName(region.path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    Sum sum;
    sum.stamp = FileStamp::of(fd);
    uLong crc = crc32_z(0, nullptr, 0);
    qint64 at = region.offset;
    qint64 left = region.size < 0 ? sum.stamp.size - region.offset : region.size;
    while (left > 0) {
        const ssize_t n = ::pread(fd, buffer.data(), size_t(std::min<qint64>(left, qint64(buffer.size()))), off_t(at));
        // A signal may interrupt the read before any byte arrives; the same position is read
        // again. Zero bytes with some still due means the file ended early, which gives an invalid
        // sum.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(buffer.data()), size_t(n));
        at += n;
        left -= n;
    }
    sum.crc = quint32(crc);
    return sum;
}

} // namespace zelmo
