#pragma once

#include <QColor>

namespace zelmo {

struct IosTokens;

// The colours of notes by their colour index: 0 is the card colour, 1 to 6
// pastel tints (laid at 26 % over the card colour in the dark theme). An
// index outside 0..6 shows as 0.
class NoteColor {
public:
    static constexpr int count = 7;

    // The tint of an index in the light theme (the card colour for 0).
    static QColor light(const IosTokens &tokens, int index);
    // The card and page colour of a note.
    static QColor of(const IosTokens &tokens, int index);
    // Text on a note: black at 87 % (54 % for secondary text) on a tinted
    // light note, else the theme's own.
    static QColor text(const IosTokens &tokens, int index, const QColor &themeText);
    static QColor secondaryText(const IosTokens &tokens, int index);
    static bool isTinted(int index) { return index >= 1 && index < count; }
};

} // namespace zelmo
