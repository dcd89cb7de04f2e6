#pragma once

#include <QString>

namespace zelmo {

// Runs the program on the real display it is given (not offscreen) and
// writes the screen's pictures into the folder; 0 when all went well.
int runRealDisplay(const QString &folder);

} // namespace zelmo
