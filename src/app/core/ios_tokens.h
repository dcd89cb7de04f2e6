#pragma once

#include <QColor>

namespace zelmo {

// The named colours every screen paints with, in a light and a dark set. Both
// sets are constants.
struct IosTokens {
    bool dark = false;
    QColor groupedBackground;
    QColor card;
    QColor elevated;
    QColor fill;
    QColor separator;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor red;
    QColor orange;
    QColor yellow;
    QColor green;
    QColor teal;
    QColor blue;
    QColor indigo;
    QColor purple;
    QColor pink;
    QColor brown;
    QColor gray;

    static const IosTokens &lightSet();
    static const IosTokens &darkSet();
    static const IosTokens &forDark(bool dark) { return dark ? darkSet() : lightSet(); }

    bool operator==(const IosTokens &other) const = default;
};

} // namespace zelmo
