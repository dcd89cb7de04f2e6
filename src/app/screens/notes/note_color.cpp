/*
 * Turns a note's colour index into card and text colours for the theme in use; isTinted() guards
 * both table lookups, so an index out of range falls back to the theme's colours.
 */
#include "screens/notes/note_color.h"

#include "core/ios_tokens.h"

#include <array>

namespace zelmo {

namespace {

// Entry 0 only keeps the positions equal to the indexes; it is not read, as index 0 is not tinted.
constexpr std::array<QRgb, NoteColor::count> kTints{0,          0xFFFFF0A8, 0xFFC9F0D2, 0xFFCCE4FF,
                                                    0xFFFFD0DC, 0xFFE5D4F7, 0xFFFFDDB3};
constexpr qreal kDarkOpacity = 0.26;

// Mixes each channel into an opaque colour: 200 over 100 at 0.26 gives 52 + 74 = 126.
QColor over(const QColor &top, qreal opacity, const QColor &bottom)
{
    auto mix = [opacity](int a, int b) { return qRound(a * opacity + b * (1 - opacity)); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

} // namespace

QColor NoteColor::light(const IosTokens &tokens, int index)
{
    return isTinted(index) ? QColor::fromRgba(kTints[size_t(index)]) : tokens.card;
}

QColor NoteColor::of(const IosTokens &tokens, int index)
{
    if (!isTinted(index))
        return tokens.card;
    const QColor tint = QColor::fromRgba(kTints[size_t(index)]);
    return tokens.dark ? over(tint, kDarkOpacity, tokens.card) : tint;
}

QColor NoteColor::text(const IosTokens &tokens, int index, const QColor &themeText)
{
    return isTinted(index) && !tokens.dark ? QColor(0, 0, 0, qRound(255 * 0.87)) : themeText;
}

QColor NoteColor::secondaryText(const IosTokens &tokens, int index)
{
    return isTinted(index) && !tokens.dark ? QColor(0, 0, 0, qRound(255 * 0.54)) : tokens.secondaryLabel;
}

} // namespace zelmo
