#pragma once

#include <QString>

namespace zelmo {

// A byte count as text: "<n> B" below 1 KB, then KB and MB with one decimal
// ("1.5 KB", "1024.0 KB", "3.2 MB"), a point as the decimal separator and no
// grouping, whatever the locale.
QString fmtSize(qint64 bytes);

} // namespace zelmo
