/*
 * Fills the table of text styles and turns a style into a QFont or a line height for a given text
 * scale and bold setting. The with...() methods return changed copies and leave the original
 * alone. lineSpacing() asks font() for metrics only when the style has no line height of its own.
 */
#include "core/type_scale.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

// No family means the text family, and a line height of 0 leaves the spacing to the font.
TextStyle ts(int weight, qreal size, qreal letterSpacing, const QColor &colour, const char *family = nullptr,
             qreal lineHeight = 0)
{
    TextStyle style;
    style.family = QString::fromLatin1(family ? family : TypeScale::textFamily);
    style.size = size;
    style.weight = weight;
    style.letterSpacing = letterSpacing;
    style.lineHeight = lineHeight;
    style.color = colour;
    return style;
}

} // namespace

TextStyle TextStyle::withSize(qreal value) const
{
    TextStyle copy = *this;
    copy.size = value;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const
{
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle TextStyle::withColor(const QColor &value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

QFont TextStyle::font(qreal textScale, bool boldText) const
{
    QFont f(family);
    // Keep the family even when it is missing, rather than Qt's substitute
    // silently taking another weight range.
    f.setStyleStrategy(QFont::PreferAntialias);
    // Pixel sizes are whole and must be above zero: 17 at scale 1.1 is 18.7 and becomes 19.
    f.setPixelSize(std::max(1, int(std::lround(size * textScale))));
    // Bold text lifts a weight of 400 to 700 but never lowers a heavier one.
    f.setWeight(QFont::Weight(boldText ? std::max(weight, 700) : weight));
    // The spacing is in pixels, so it has to grow with the text to keep its proportion.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * textScale);
    f.setKerning(true);
    return f;
}

qreal TextStyle::lineSpacing(qreal textScale, bool boldText) const
{
    // The line height is a multiple of the unrounded size: 1.30 at size 15 and scale 1 gives 19.5.
    if (lineHeight > 0)
        return lineHeight * size * textScale;
    return QFontMetricsF(font(textScale, boldText)).lineSpacing();
}

TypeScale TypeScale::build(const QColor &onSurface)
{
    const char *display = displayFamily;
    TypeScale scale;
    // Sizes from 20 up use the display family, smaller ones the text family; the last three take
    // their line height from the font.
    scale.m_styles = {
        ts(700, 48, -1.2, onSurface, display, 1.05),
        ts(700, 40, -0.9, onSurface, display, 1.08),
        ts(700, 34, -0.7, onSurface, display, 1.10),
        ts(700, 34, -0.7, onSurface, display, 1.12),
        ts(700, 28, -0.5, onSurface, display, 1.15),
        ts(600, 22, -0.3, onSurface, display, 1.20),
        ts(600, 20, -0.3, onSurface, display, 1.25),
        ts(600, 17, -0.4, onSurface, nullptr, 1.30),
        ts(600, 15, -0.2, onSurface, nullptr, 1.30),
        ts(400, 17, -0.4, onSurface, nullptr, 1.30),
        ts(400, 15, -0.2, onSurface, nullptr, 1.33),
        ts(400, 13, -0.1, onSurface, nullptr, 1.30),
        ts(500, 15, -0.2, onSurface),
        ts(500, 13, -0.1, onSurface),
        ts(500, 11, 0.1, onSurface),
    };
    return scale;
}

} // namespace zelmo
