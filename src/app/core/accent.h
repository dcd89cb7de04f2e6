#pragma once

#include "core/brightness.h"

#include <QColor>
#include <QList>

namespace zelmo {

// The eight accent colours the user picks from, and their dark variants.
class Accent {
public:
    static const QList<QColor> &palette();
    // The palette colour at an index, clamped into the palette.
    static QColor at(int index);
    // The accent as painted in a theme of this brightness.
    static QColor forBrightness(const QColor &colour, Brightness brightness);
};

inline QColor accentFor(const QColor &colour, Brightness brightness)
{
    return Accent::forBrightness(colour, brightness);
}

} // namespace zelmo
