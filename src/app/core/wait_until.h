#pragma once

#include <functional>

namespace zelmo {

// Runs an event loop of its own until done() holds or boundMs have passed,
// and says whether it holds: for the end of the program, once the main loop
// has stopped, when work still under way must land before what it writes to
// goes away, and for tests of traffic that has no task to await.
bool waitUntil(const std::function<bool()> &done, int boundMs = 5000);

} // namespace zelmo
