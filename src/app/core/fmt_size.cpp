#include "core/fmt_size.h"

namespace zelmo {

QString fmtSize(qint64 bytes)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * kb;
    if (bytes < kb)
        return QStringLiteral("%1 B").arg(bytes);
    // QString::number never groups and always writes a point.
    if (bytes < mb)
        return QString::number(double(bytes) / kb, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / mb, 'f', 1) + QStringLiteral(" MB");
}

} // namespace zelmo
