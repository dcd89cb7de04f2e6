/*
 * Builds the app's colour themes, blends two of them for a fade, and turns one into a QPalette for
 * stock Qt widgets. buildTheme() picks the named colours for a brightness, derives the scheme from
 * them and the accent, and then builds the text styles from the scheme's onSurface. The methods of
 * AppTheme read that scheme and those tokens on each call, so a theme changed or blended later
 * gives matching colours without further steps. blend() is the shared arithmetic, used both for
 * tinted containers and for fades.
 */
#include "core/app_theme.h"

#include "core/accent.h"

#include <cmath>

namespace zelmo {

namespace {

int mixChannel(int a, int b, qreal t)
{
    // The difference is signed, so the same formula runs down as well as up: 255 to 0 at 0.35
    // gives 165.75, rounded to 166.
    return int(std::lround(a + (b - a) * t));
}

QColor withAlpha(QColor colour, qreal alpha)
{
    // The colour came in by value, so the scheme entry it was copied from keeps its own alpha.
    colour.setAlphaF(float(alpha));
    return colour;
}

// Maps the named colours and the accent onto the scheme's roles. Several roles share one source on
// purpose of the assignment chains, so changing a chain changes each role in it.
ColorScheme schemeFor(const IosTokens &ios, const QColor &accent, bool dark)
{
    const QColor white = QColor::fromRgba(0xFFFFFFFF);
    const QColor black = QColor::fromRgba(0xFF000000);
    const QColor onSurface = dark ? white : black;
    ColorScheme s;
    s.primary = accent;
    s.onPrimary = s.onSecondary = s.onTertiary = s.onError = white;
    s.secondary = ios.indigo;
    s.tertiary = ios.orange;
    s.error = ios.red;
    s.surface = s.surfaceDim = ios.groupedBackground;
    s.onSurface = s.onSecondaryContainer = s.onTertiaryContainer = onSurface;
    // A container is the card colour with a little of its hue mixed in, and more of it in the dark
    // theme. In the light one, a card channel of 255 and an accent channel of 0 give 219.
    s.primaryContainer = blend(ios.card, accent, dark ? 0.28 : 0.14);
    // Here the blend starts from the accent and moves 35% towards white or black, away from the
    // container's background: in the dark theme a channel of 100 becomes 154.
    s.onPrimaryContainer = blend(accent, dark ? white : black, 0.35);
    s.secondaryContainer = s.surfaceContainerHighest = ios.fill;
    s.tertiaryContainer = blend(ios.card, ios.orange, dark ? 0.28 : 0.16);
    s.errorContainer = blend(ios.card, ios.red, dark ? 0.30 : 0.12);
    s.onErrorContainer = QColor::fromRgba(dark ? 0xFFFFB4AE : 0xFF8C1D18);
    s.surfaceBright = s.surfaceContainerLowest = s.surfaceContainerLow = s.surfaceContainer = ios.card;
    s.surfaceContainerHigh = ios.elevated;
    s.onSurfaceVariant = ios.secondaryLabel;
    s.outline = ios.tertiaryLabel;
    s.outlineVariant = ios.separator;
    s.shadow = s.scrim = black;
    // The inverse pair swaps light and dark: a dark theme gets a light surface here and black on
    // it below. Change the two together, or the text loses its contrast.
    s.inverseSurface = QColor::fromRgba(dark ? 0xFFF2F2F7 : 0xFF1C1C1E);
    s.onInverseSurface = dark ? black : white;
    s.inversePrimary = QColor::fromRgba(0xFF0A84FF);
    s.surfaceTint = Qt::transparent;
    return s;
}

} // namespace

// Works on 8-bit channels, and t should lie in 0..1: nothing clamps it, and qRgba() keeps only the
// low 8 bits of a channel. Colour and alpha are mixed separately, so halfway from transparent
// black to opaque white is a half-transparent grey with 128 in each channel.
QColor blend(const QColor &a, const QColor &b, qreal t)
{
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    return QColor::fromRgba(qRgba(mixChannel(qRed(x), qRed(y), t), mixChannel(qGreen(x), qGreen(y), t),
                                  mixChannel(qBlue(x), qBlue(y), t), mixChannel(qAlpha(x), qAlpha(y), t)));
}

const IosTokens &AppTheme::ios() const
{
    // The reference points into this theme, so it must not outlive the theme or a new value in
    // tokens.
    if (tokens)
        return *tokens;
    return IosTokens::forDark(isDark());
}

QColor AppTheme::pressedOverlay() const
{
    // Taken from onSurface, so a press lightens a dark theme and darkens a light one; the dark
    // theme gets twice the alpha.
    return withAlpha(scheme.onSurface, isDark() ? 0.10 : 0.05);
}

QColor AppTheme::hoverOverlay() const
{
    return withAlpha(scheme.onSurface, 0.04);
}

QColor AppTheme::selection() const
{
    // Translucent, so what lies beneath shows through; palette() relies on this and keeps selected
    // text in onSurface.
    return withAlpha(accent(), 0.28);
}

QColor AppTheme::messageBarAction() const
{
    // Fixed blues that don't follow the accent. The deeper one belongs to the dark theme, whose
    // inverseSurface is light, and the paler one to the light theme, whose inverseSurface is dark.
    return QColor::fromRgba(isDark() ? 0xFF0A84FF : 0xFF64B5FF);
}

QColor AppTheme::selectedSegment() const
{
    return isDark() ? QColor::fromRgba(0xFF636366) : QColor(Qt::white);
}

QColor AppTheme::ink(Ink which) const
{
    // Without a default case a compiler can warn when a new Ink has no colour here. The return
    // after the switch serves values outside the enum.
    switch (which) {
    case Ink::OnSurface:
        return scheme.onSurface;
    case Ink::Accent:
        return accent();
    case Ink::SecondaryLabel:
        return ios().secondaryLabel;
    case Ink::TertiaryLabel:
        return ios().tertiaryLabel;
    case Ink::Red:
        return ios().red;
    case Ink::White:
        return Qt::white;
    case Ink::OnInverseSurface:
        return scheme.onInverseSurface;
    }
    return scheme.onSurface;
}

QPalette AppTheme::palette() const
{
    const IosTokens &t = ios();
    QPalette p;
    // Each group is filled in full, so no role set here is left to Qt's own defaults in a disabled
    // or inactive window.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? t.tertiaryLabel : scheme.onSurface;
        p.setColor(group, QPalette::Window, t.groupedBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, t.card);
        p.setColor(group, QPalette::AlternateBase, t.fill);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, t.tertiaryLabel);
        p.setColor(group, QPalette::Button, t.fill);
        // Buttons carry accent text on the neutral fill; once disabled they drop to the faint
        // label colour like other text.
        p.setColor(group, QPalette::ButtonText, disabled ? t.tertiaryLabel : accent());
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Highlight, disabled ? t.fill : selection());
        p.setColor(group, QPalette::HighlightedText, scheme.onSurface);
        p.setColor(group, QPalette::Link, accent());
        p.setColor(group, QPalette::LinkVisited, accent());
        p.setColor(group, QPalette::ToolTipBase, scheme.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, scheme.onInverseSurface);
        // The roles from Light to Dark are what Qt styles use for bevels and frames, so they get
        // theme colours too.
        p.setColor(group, QPalette::Light, t.elevated);
        p.setColor(group, QPalette::Midlight, t.fill);
        p.setColor(group, QPalette::Mid, t.separator);
        p.setColor(group, QPalette::Dark, t.tertiaryLabel);
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

AppTheme buildTheme(const QColor &accent, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    const IosTokens &ios = IosTokens::forDark(dark);
    AppTheme theme;
    theme.brightness = brightness;
    // The requested accent goes through accentFor() first, so the scheme's primary may differ from
    // the colour passed in.
    theme.scheme = schemeFor(ios, accentFor(accent, brightness), dark);
    // Needs the finished scheme, since the text styles take their colour from its onSurface.
    theme.text = TypeScale::build(theme.scheme.onSurface);
    theme.tokens = ios;
    return theme;
}

AppTheme AppTheme::between(const AppTheme &from, const AppTheme &to, qreal t)
{
    // The end of a fade returns the target itself, unrounded and with tokens empty if it had none.
    // Only this end is guarded; t below 0 goes on to blend().
    if (t >= 1)
        return to;
    // Starting from the target makes brightness and metrics switch on the first step. Colours
    // chosen by isDark(), such as selectedSegment(), therefore jump while the listed ones fade.
    AppTheme theme = to;
    // Pointers to members let one loop treat the fields alike. The compiler doesn't check the list
    // against the struct: a colour added to ColorScheme but not here would take the target's value
    // at once instead of fading.
    static constexpr QColor ColorScheme::*schemeColours[] = {&ColorScheme::primary,
                                                             &ColorScheme::onPrimary,
                                                             &ColorScheme::secondary,
                                                             &ColorScheme::onSecondary,
                                                             &ColorScheme::tertiary,
                                                             &ColorScheme::onTertiary,
                                                             &ColorScheme::error,
                                                             &ColorScheme::onError,
                                                             &ColorScheme::surface,
                                                             &ColorScheme::surfaceDim,
                                                             &ColorScheme::onSurface,
                                                             &ColorScheme::primaryContainer,
                                                             &ColorScheme::onPrimaryContainer,
                                                             &ColorScheme::secondaryContainer,
                                                             &ColorScheme::onSecondaryContainer,
                                                             &ColorScheme::tertiaryContainer,
                                                             &ColorScheme::onTertiaryContainer,
                                                             &ColorScheme::errorContainer,
                                                             &ColorScheme::onErrorContainer,
                                                             &ColorScheme::surfaceBright,
                                                             &ColorScheme::surfaceContainerLowest,
                                                             &ColorScheme::surfaceContainerLow,
                                                             &ColorScheme::surfaceContainer,
                                                             &ColorScheme::surfaceContainerHigh,
                                                             &ColorScheme::surfaceContainerHighest,
                                                             &ColorScheme::onSurfaceVariant,
                                                             &ColorScheme::outline,
                                                             &ColorScheme::outlineVariant,
                                                             &ColorScheme::shadow,
                                                             &ColorScheme::scrim,
                                                             &ColorScheme::inverseSurface,
                                                             &ColorScheme::onInverseSurface,
                                                             &ColorScheme::inversePrimary,
                                                             &ColorScheme::surfaceTint};
    for (QColor ColorScheme::*field : schemeColours)
        theme.scheme.*field = blend(from.scheme.*field, to.scheme.*field, t);
    // The same rule holds for this list and the colours of IosTokens.
    static constexpr QColor IosTokens::*tokenColours[] = {&IosTokens::groupedBackground,
                                                          &IosTokens::card,
                                                          &IosTokens::elevated,
                                                          &IosTokens::fill,
                                                          &IosTokens::separator,
                                                          &IosTokens::secondaryLabel,
                                                          &IosTokens::tertiaryLabel,
                                                          &IosTokens::red,
                                                          &IosTokens::orange,
                                                          &IosTokens::yellow,
                                                          &IosTokens::green,
                                                          &IosTokens::teal,
                                                          &IosTokens::blue,
                                                          &IosTokens::indigo,
                                                          &IosTokens::purple,
                                                          &IosTokens::pink,
                                                          &IosTokens::brown,
                                                          &IosTokens::gray};
    // Going through ios() gives both sides a full set even when a theme carries no tokens, so a
    // blended theme always has its own.
    IosTokens tokens = to.ios();
    const IosTokens &a = from.ios();
    for (QColor IosTokens::*field : tokenColours)
        tokens.*field = blend(a.*field, tokens.*field, t);
    theme.tokens = tokens;
    // Rebuilt from the blended onSurface so that text fades along with its background; the
    // target's own styles would show their final colour from the first step.
    theme.text = TypeScale::build(theme.scheme.onSurface);
    return theme;
}

} // namespace zelmo
