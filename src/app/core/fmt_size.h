#pragma once

#include <QString>

namespace zelmo {

// A byte count as text: "<n> B" below 1024, then KB and MB with one decimal.
QString fmtSize(qint64 bytes);

} // namespace zelmo
