#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

namespace zelmo {

// The ten colours a habit picks by its colour index. Other devices store the
// index, so the order is fixed.
class HabitPalette {
public:
    static constexpr int size = 10;

    static const QList<QColor> &colors();
    // What each colour is called when read out, by the same index.
    static const QStringList &names();
    // The colour of an index taken modulo ten, never negative.
    static QColor at(int index);
};

} // namespace zelmo
