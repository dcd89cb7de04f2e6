#pragma once

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmo {

// Works out the CRC-32 of regions of one file on threads of its own while
// the caller goes on: for bytes the kernel copied into the file, which the
// caller never saw. The regions are read back from the file itself, so a
// CRC always tells what the file holds.
class CrcPool {
public:
    // Throws AppError when the file cannot be opened for reading.
    CrcPool(const QString &path, int threads);
    ~CrcPool(); // stops without waiting for the regions left
    CrcPool(const CrcPool &) = delete;
    CrcPool &operator=(const CrcPool &) = delete;

    // The region must be written already.
    void add(qint64 offset, qint64 size);
    // Waits for every region and returns their CRCs in the order they were
    // added; throws AppError for the first region that could not be read.
    std::vector<quint32> finish();

private:
    struct Region {
        size_t index;
        qint64 offset;
        qint64 size;
    };
    void work();
    quint32 crcOf(const Region &region, std::vector<char> &buffer) const;
    void stop();

    QString m_path;
    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Region> m_queue;
    std::vector<quint32> m_crcs;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

} // namespace zelmo
