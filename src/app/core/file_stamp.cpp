/*
 * Builds a file's stamp from one fstat call on an open descriptor.
 */
#include "core/file_stamp.h"

#include <sys/stat.h>

namespace zelmo {

FileStamp FileStamp::of(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {};
    // 2 s and 5 ns give 2000000005.
    auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

} // namespace zelmo
