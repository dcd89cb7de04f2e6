#pragma once

#include "core/diag.h"
#include "core/log_tag.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace DetachDetail {

template<typename T>
QCoro::Task<> guard(QCoro::Task<T> task, LogTag tag)
{
    try {
        co_await std::move(task);
    } catch (...) {
        Diag::quiet(tag, std::current_exception());
    }
}

} // namespace DetachDetail

// Lets a task run on without anyone awaiting it. A task that nobody awaits
// would lose its exception silently; this one logs it under the tag, by
// default the caller's place.
template<typename T>
void detach(QCoro::Task<T> task, LogTag tag = SourceLocation::current())
{
    DetachDetail::guard(std::move(task), std::move(tag));
}

} // namespace zelmo
