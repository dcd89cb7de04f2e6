/*
 * Rounds before the integer cast, so 0.999 gives "100%" and not "99%".
 */
#include "core/pct.h"

#include <cmath>

namespace zelmo {

QString pct(double fraction)
{
    return QString::number(static_cast<qint64>(std::round(fraction * 100))) + QLatin1Char('%');
}

} // namespace zelmo
