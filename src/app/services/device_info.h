#pragma once

#include <qcoro/qcorotask.h>

namespace zelmo {

// Whether the device is a phone short of memory (which lowers the default
// animation level); a computer never is.
inline QCoro::Task<bool> isLowMemoryPhone()
{
    co_return false;
}

} // namespace zelmo
