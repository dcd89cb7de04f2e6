/*
 * Keeps a fixed table of light and dark colour pairs and derives a dark form for a colour outside
 * it.
 */
#include "core/accent.h"

#include <algorithm>
#include <array>

namespace zelmo {

namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

// The position is the index that at() takes, so reordering changes which colour an index gives.
constexpr std::array<Pair, 8> pairs{{{0xFF007AFF, 0xFF0A84FF},
                                     {0xFF30B0C7, 0xFF40C8E0},
                                     {0xFFFF2D55, 0xFFFF375F},
                                     {0xFFFF9500, 0xFFFF9F0A},
                                     {0xFFAF52DE, 0xFFBF5AF2},
                                     {0xFF34C759, 0xFF30D158},
                                     {0xFF5856D6, 0xFF5E5CE6},
                                     {0xFFA2845E, 0xFFAC8E68}}};

} // namespace

const QList<QColor> &Accent::palette()
{
    static const QList<QColor> colours = [] {
        QList<QColor> list;
        for (const Pair &pair : pairs)
            list.append(QColor::fromRgba(pair.light));
        return list;
    }();
    return colours;
}

QColor Accent::at(int index)
{
    // An index of -1 gives the first colour and 20 the last.
    const QList<QColor> &colours = palette();
    return colours[std::clamp<qsizetype>(index, 0, colours.size() - 1)];
}

QColor Accent::forBrightness(const QColor &colour, Brightness brightness)
{
    if (brightness == Brightness::Light)
        return colour;
    const QRgb value = colour.rgba();
    // Only a light value matches, alpha included. A dark variant passed in again falls through and
    // is lightened once more.
    for (const Pair &pair : pairs) {
        if (pair.light == value)
            return QColor::fromRgba(pair.dark);
    }
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // Lightness 0.5 becomes 0.6, while 0.75 and 0.9 both end at 0.8.
    lightness = std::clamp(lightness + 0.1f, 0.0f, 0.8f);
    // A grey has hue -1, raised to 0 here.
    return QColor::fromHslF(std::max(hue, 0.0f), saturation, lightness, alpha);
}

} // namespace zelmo
