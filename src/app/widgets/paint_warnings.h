#pragma once

#include <QString>

namespace zelmo {

// True for a warning Qt prints when a paint went wrong: a device painted by
// two painters at once, a render through an inactive painter, unbalanced
// save and restore. On a real display such a paint leaves parts of the
// window undrawn; tests and the screenshot program fail on them.
bool isPaintWarning(const QString &message);

} // namespace zelmo
