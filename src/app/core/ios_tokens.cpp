/*
 * Holds the two colour sets as tables, each built once on first use and handed out by reference,
 * which stays valid while the program runs.
 */
#include "core/ios_tokens.h"

namespace zelmo {

namespace {

// fromRgba keeps the alpha in the top byte, where QColor's constructor from a QRgb would ignore
// it; the values here have 0xFF there, which is opaque.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

} // namespace

const IosTokens &IosTokens::lightSet()
{
    // Values meet fields by position alone, in the order the struct declares them: the flag, then
    // 18 colours. A colour added in the middle of the struct or moved there needs the same change
    // in both sets, or the ones after it shift without a compile error.
    static const IosTokens set{false,
                               argb(0xFFF2F2F7),
                               argb(0xFFFFFFFF),
                               argb(0xFFFFFFFF),
                               argb(0xFFE9E9EE),
                               argb(0xFFD9D9DE),
                               argb(0xFF6C6C70),
                               argb(0xFFAEAEB2),
                               argb(0xFFFF3B30),
                               argb(0xFFFF9500),
                               argb(0xFFFFCC00),
                               argb(0xFF34C759),
                               argb(0xFF30B0C7),
                               argb(0xFF007AFF),
                               argb(0xFF5856D6),
                               argb(0xFFAF52DE),
                               argb(0xFFFF2D55),
                               argb(0xFFA2845E),
                               argb(0xFF8E8E93)};
    return set;
}

const IosTokens &IosTokens::darkSet()
{
    // The same order as in the light set. Card and elevated differ here, while both are white
    // there.
    static const IosTokens set{true,
                               argb(0xFF000000),
                               argb(0xFF1C1C1E),
                               argb(0xFF2C2C2E),
                               argb(0xFF2C2C2E),
                               argb(0xFF38383A),
                               argb(0xFFA0A0A8),
                               argb(0xFF636366),
                               argb(0xFFFF453A),
                               argb(0xFFFF9F0A),
                               argb(0xFFFFD60A),
                               argb(0xFF30D158),
                               argb(0xFF40C8E0),
                               argb(0xFF0A84FF),
                               argb(0xFF5E5CE6),
                               argb(0xFFBF5AF2),
                               argb(0xFFFF375F),
                               argb(0xFFAC8E68),
                               argb(0xFF8E8E93)};
    return set;
}

} // namespace zelmo
