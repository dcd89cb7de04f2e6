#pragma once

#include <QColor>
#include <QList>

namespace zelmo {

// The ten colours a habit picks by its colour index. Other devices store the
// index, so the order is fixed.
class HabitPalette {
public:
    static constexpr int size = 10;

    static const QList<QColor> &colors();
    // The colour of an index taken modulo ten, never negative.
    static QColor at(int index);
};

} // namespace zelmo
