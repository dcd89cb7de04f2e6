#include "core/crc_pool.h"

#include "core/app_error.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelmo {

namespace {

constexpr qint64 kReadStep = qint64(1) << 20;

} // namespace

CrcPool::CrcPool(const QString &path, int threads) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

CrcPool::~CrcPool()
{
    stop();
    ::close(m_fd);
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

void CrcPool::add(qint64 offset, qint64 size)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({m_crcs.size(), offset, size});
        m_crcs.push_back(0);
    }
    m_wake.notify_one();
}

std::vector<quint32> CrcPool::finish()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_queue.empty() && m_busy == 0) || m_failure; });
    if (m_failure) {
        const std::exception_ptr failure = m_failure;
        lock.unlock();
        stop();
        std::rethrow_exception(failure);
    }
    return m_crcs;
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
        ++m_busy;
        lock.unlock();
        quint32 crc = 0;
        std::exception_ptr failure;
        try {
            crc = crcOf(region, buffer);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --m_busy;
        m_crcs[region.index] = crc;
        if (failure && !m_failure)
            m_failure = failure;
        m_idle.notify_all();
    }
}

quint32 CrcPool::crcOf(const Region &region, std::vector<char> &buffer) const
{
    uLong crc = crc32_z(0, nullptr, 0);
    qint64 at = region.offset;
    qint64 left = region.size;
    while (left > 0) {
        const ssize_t n = ::pread(m_fd, buffer.data(), size_t(std::min<qint64>(left, qint64(buffer.size()))),
                                  off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw AppError(QStringLiteral("Cannot read %1 back").arg(m_path));
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(buffer.data()), size_t(n));
        at += n;
        left -= n;
    }
    return quint32(crc);
}

} // namespace zelmo
