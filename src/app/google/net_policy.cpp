/*
 * Works out the pauses and upload time-outs for NetPolicy's tries.
 */
#include "google/net_policy.h"

#include <QRandomGenerator>

#include <algorithm>

namespace zelmo {

int NetPolicy::pauseBefore(int n)
{
    // For n = 3 the base is 4000 ms and the pause 2000 to 4000 ms.
    const qint64 base = std::min<qint64>(qint64(firstPauseMs) << std::clamp(n - 1, 0, 30), longestPauseMs);
    const int half = int(base / 2);
    return half + int(QRandomGenerator::global()->bounded(half + 1));
}

int NetPolicy::forBytes(qint64 bytes)
{
    return 60000 + int(std::max<qint64>(bytes, 0) / 50000) * 1000;
}

} // namespace zelmo
