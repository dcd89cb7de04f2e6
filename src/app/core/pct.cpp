#include "core/pct.h"

#include <cmath>

QString pct(double fraction)
{
    return QString::number(static_cast<qint64>(std::round(fraction * 100))) + QLatin1Char('%');
}
