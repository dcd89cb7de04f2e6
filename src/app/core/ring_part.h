#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace zelmo {

// One segment of a spending ring: its share as a value, its colour and the
// text on it (empty for none).
struct RingPart {
    double value = 0;
    QColor colour;
    QString label;

    bool operator==(const RingPart &other) const = default;
};

using RingParts = QList<RingPart>;

size_t qHash(const RingPart &part, size_t seed = 0);

} // namespace zelmo
