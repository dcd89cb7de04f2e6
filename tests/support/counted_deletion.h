#pragma once

#include "core/deletion.h"

namespace zelmo {

// How often a deletion's undo and finish ran.
struct DeletionCounts {
    int undos = 0;
    int finishes = 0;
};

// A deletion whose actions only count.
inline DeletionPtr countedDeletion(DeletionCounts &counts)
{
    return Deletion::create(
        [&counts]() -> QCoro::Task<> {
            ++counts.undos;
            co_return;
        },
        [&counts]() -> QCoro::Task<> {
            ++counts.finishes;
            co_return;
        });
}

} // namespace zelmo
