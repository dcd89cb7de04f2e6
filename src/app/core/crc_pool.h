#pragma once

#include "core/file_stamp.h"

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmo {

// Works out the CRC-32 of regions of files on threads of its own while the
// caller goes on: of vault files ahead of copying them, or of bytes the
// kernel copied into an archive, which the caller never saw.
class CrcPool {
public:
    struct Sum {
        quint32 crc = 0;
        // The file as it was opened, before its bytes were read; invalid
        // when it could not be read whole.
        FileStamp stamp;
        bool isValid() const { return stamp.isValid(); }
    };

    explicit CrcPool(int threads);
    ~CrcPool(); // stops without waiting for the regions left
    CrcPool(const CrcPool &) = delete;
    CrcPool &operator=(const CrcPool &) = delete;

    // A size of -1 reads to the file's end. The region must be written
    // already.
    void add(const QString &path, qint64 offset = 0, qint64 size = -1);
    // Waits for every region and returns their sums in the order they were
    // added.
    std::vector<Sum> finish();

private:
    struct Region {
        size_t index;
        QString path;
        qint64 offset;
        qint64 size;
    };
    void work();
    static Sum sumOf(const Region &region, std::vector<char> &buffer);
    void stop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Region> m_queue;
    std::vector<Sum> m_sums;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace zelmo
