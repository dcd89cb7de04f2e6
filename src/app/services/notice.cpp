/*
 * Folds a key text's bytes into one non-negative number that serves as its id.
 */
#include "services/notice.h"

namespace zelmo {

int noticeId(const QString &key)
{
    quint32 hash = 2166136261u;
    for (const char byte : key.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return int(hash & 0x7fffffffu);
}

} // namespace zelmo
