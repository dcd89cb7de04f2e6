#pragma once

#include "core/detach.h"
#include "data/database.h"
#include "data/log_tags.h"

#include <utility>

namespace zelmo {

// Hands what a load replaced to the database's worker to free: letting go of
// ten thousand records costs the UI thread tens of milliseconds. Without an
// open database it is freed here. The records may still be held elsewhere;
// only their last holder frees them.
template<typename T>
void dropOnWorker(Database *db, T old)
{
    if (!db)
        return;
    auto drop = [old = std::move(old)](SqlConnection &) {};
    detach(db->run(std::move(drop)), LogTags::storeDrop);
}

} // namespace zelmo
