#pragma once

#include <QtGlobal>

namespace zelmo {

// What tells one version of a file from the next without reading it: the
// file it is, its size and the times of its last change. Any write to the
// file moves its change time, which nobody can set back.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // An invalid stamp (size -1) when the file cannot be looked at.
    static FileStamp of(int fd);
    bool isValid() const { return size >= 0; }
    bool operator==(const FileStamp &other) const = default;
};

} // namespace zelmo
