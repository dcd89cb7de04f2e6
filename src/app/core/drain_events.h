#pragma once

namespace zelmo {

// Delivers what is still queued once the event loop has stopped: coroutines
// waiting to resume (a completion, a finished database job) and deferred
// deletions, and whatever those queue in turn. Without it a task that an
// object's destructor completed stays suspended for good when the program
// ends. Bounded, so work that keeps queueing more cannot hold up the end.
void drainEvents();

} // namespace zelmo
