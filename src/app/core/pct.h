#pragma once

#include <QString>

namespace zelmo {

// A fraction as a whole percentage: 0.456 gives "46%" (halves away from zero).
QString pct(double fraction);

} // namespace zelmo
