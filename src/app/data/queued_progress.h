#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace zelmo {

// Done of total (bytes), as a backup's writer and reader report them.
using ByteProgress = std::function<void(qint64 done, qint64 total)>;

// A report that any thread may call: it reaches `progress` on the thread of
// `receiver` through its event queue, and is dropped once the receiver has
// gone. Without a progress it does nothing.
ByteProgress queuedProgress(QObject *receiver, ByteProgress progress);

} // namespace zelmo
