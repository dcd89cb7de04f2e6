/*
 * Pins the colours and text styles the app's look is built from, mostly as tables of literal
 * values. The accent tests come first because buildTheme is then expected to give primary the same
 * dark variant that accentFor gives. The theme tests compare roles partly with literals and partly
 * with the light and dark token sets, whose own colours are pinned separately. The type scale
 * tests read styles by role and then the fonts made from them.
 */
#include "core/accent.h"
#include "core/app_theme.h"
#include "core/ios_tokens.h"
#include "core/type_scale.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Uses fromRgba because the QColor constructor that takes a QRgb ignores its alpha. The blend test
// needs 0x00000000 to stay fully transparent.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

} // namespace

// The palette colours have fixed dark partners, which a general lightening rule would not hit
// exactly. In light mode a colour comes back unchanged, whether it is in the palette or not, as
// 0xFF123456 shows.
TEST(Accent, DarkVariantsOfThePaletteAndLightnessOfOtherColours)
{
    const struct {
        QRgb colour;
        Brightness brightness;
        QRgb expected;
    } cases[] = {
        {0xFF007AFF, Brightness::Dark, 0xFF0A84FF}, {0xFF007AFF, Brightness::Light, 0xFF007AFF},
        {0xFF30B0C7, Brightness::Dark, 0xFF40C8E0}, {0xFFFF2D55, Brightness::Dark, 0xFFFF375F},
        {0xFFFF9500, Brightness::Dark, 0xFFFF9F0A}, {0xFFAF52DE, Brightness::Dark, 0xFFBF5AF2},
        {0xFF34C759, Brightness::Dark, 0xFF30D158}, {0xFF5856D6, Brightness::Dark, 0xFF5E5CE6},
        {0xFFA2845E, Brightness::Dark, 0xFFAC8E68}, {0xFF123456, Brightness::Light, 0xFF123456},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accentFor(argb(c.colour), c.brightness).rgba(), c.expected) << std::hex << c.colour;
}

TEST(Accent, OtherColoursGainLightnessUpTo80Percent)
{
    const struct {
        float lightness;
        // The dark variant adds 0.10 and stops at 0.80: 0.30 gives 0.40, and 0.75 would give 0.85
        // but is held at 0.80. The cap also pulls lighter colours down, so 0.90 ends at 0.80.
        float expected;
    } cases[] = {{0.30f, 0.40f}, {0.75f, 0.80f}, {0.90f, 0.80f}, {0.0f, 0.10f}};
    for (const auto &c : cases) {
        const QColor colour = QColor::fromHslF(0.6f, 0.5f, c.lightness);
        const QColor dark = accentFor(colour, Brightness::Dark);
        EXPECT_NEAR(dark.toHsl().lightnessF(), c.expected, 0.01) << c.lightness;
        // Lightness 0 is black, which has no hue of its own once it is held as RGB, so the hue is
        // compared only for the other cases.
        if (c.lightness > 0) {
            EXPECT_NEAR(dark.toHsl().hslHueF(), 0.6, 0.01);
        }
    }
}

TEST(Accent, IndexIsClampedIntoThePalette)
{
    // With eight entries the valid indexes are 0 to 7. So 12 falls back to the last colour and -3
    // to the first, rather than wrapping round.
    EXPECT_EQ(Accent::palette().size(), 8);
    EXPECT_EQ(Accent::at(12).rgba(), 0xFFA2845Eu);
    EXPECT_EQ(Accent::at(-3).rgba(), 0xFF007AFFu);
    EXPECT_EQ(Accent::at(3).rgba(), 0xFFFF9500u);
}

TEST(IosTokens, TheTwoSetsHoldTheirColours)
{
    const IosTokens &light = IosTokens::lightSet();
    const IosTokens &dark = IosTokens::darkSet();
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    const struct {
        // A pointer to member lets one row name a token once and read it from both sets in the
        // loop below.
        QColor IosTokens::*field;
        QRgb light;
        QRgb dark;
    } cases[] = {
        {&IosTokens::groupedBackground, 0xFFF2F2F7, 0xFF000000},
        {&IosTokens::card, 0xFFFFFFFF, 0xFF1C1C1E},
        {&IosTokens::elevated, 0xFFFFFFFF, 0xFF2C2C2E},
        {&IosTokens::fill, 0xFFE9E9EE, 0xFF2C2C2E},
        {&IosTokens::separator, 0xFFD9D9DE, 0xFF38383A},
        {&IosTokens::secondaryLabel, 0xFF6C6C70, 0xFFA0A0A8},
        {&IosTokens::tertiaryLabel, 0xFFAEAEB2, 0xFF636366},
        {&IosTokens::red, 0xFFFF3B30, 0xFFFF453A},
        {&IosTokens::orange, 0xFFFF9500, 0xFFFF9F0A},
        {&IosTokens::yellow, 0xFFFFCC00, 0xFFFFD60A},
        {&IosTokens::green, 0xFF34C759, 0xFF30D158},
        {&IosTokens::teal, 0xFF30B0C7, 0xFF40C8E0},
        {&IosTokens::blue, 0xFF007AFF, 0xFF0A84FF},
        {&IosTokens::indigo, 0xFF5856D6, 0xFF5E5CE6},
        {&IosTokens::purple, 0xFFAF52DE, 0xFFBF5AF2},
        {&IosTokens::pink, 0xFFFF2D55, 0xFFFF375F},
        {&IosTokens::brown, 0xFFA2845E, 0xFFAC8E68},
        {&IosTokens::gray, 0xFF8E8E93, 0xFF8E8E93},
    };
    for (const auto &c : cases) {
        EXPECT_EQ((light.*c.field).rgba(), c.light);
        EXPECT_EQ((dark.*c.field).rgba(), c.dark);
    }
}

TEST(AppTheme, RolesFollowTheTokensAndTheAccent)
{
    const QColor accent = argb(0xFF007AFF);
    const AppTheme dark = buildTheme(accent, Brightness::Dark);
    const AppTheme light = buildTheme(accent, Brightness::Light);
    // The accent passed in is the light blue. The dark theme must turn it into its dark variant
    // itself, so callers hand over the same accent for both brightnesses.
    EXPECT_EQ(dark.scheme.primary.rgba(), 0xFF0A84FFu);
    EXPECT_EQ(light.scheme.primary.rgba(), 0xFF007AFFu);
    EXPECT_EQ(dark.scheme.onSurface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.scheme.onSurface.rgba(), 0xFF000000u);
    EXPECT_EQ(dark.scheme.secondary, IosTokens::darkSet().indigo);
    EXPECT_EQ(light.scheme.tertiary, IosTokens::lightSet().orange);
    EXPECT_EQ(light.scheme.surface, IosTokens::lightSet().groupedBackground);
    EXPECT_EQ(dark.scheme.surfaceContainerHigh, IosTokens::darkSet().elevated);
    EXPECT_EQ(dark.scheme.inverseSurface.rgba(), 0xFFF2F2F7u);
    EXPECT_EQ(light.scheme.onInverseSurface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.scheme.onErrorContainer.rgba(), 0xFF8C1D18u);
    // The dark primary container blends towards the dark variant.
    EXPECT_EQ(dark.scheme.primaryContainer, blend(IosTokens::darkSet().card, argb(0xFF0A84FF), 0.28));
    // The weight is the share of the second colour: 0.12 of red over the white card takes green
    // from 255 towards 59, to about 231.
    EXPECT_EQ(light.scheme.errorContainer, blend(IosTokens::lightSet().card, IosTokens::lightSet().red, 0.12));
    EXPECT_EQ(dark.messageBarAction().rgba(), 0xFF0A84FFu);
    EXPECT_EQ(light.messageBarAction().rgba(), 0xFF64B5FFu);
    EXPECT_EQ(light.palette().color(QPalette::Window), IosTokens::lightSet().groupedBackground);
    EXPECT_EQ(dark.palette().color(QPalette::Base), IosTokens::darkSet().card);
}

TEST(AppTheme, BlendInterpolatesEachChannel)
{
    // Halfway between 0 and 255 is 127.5, which must round up to 128, or 0x80. The next two lines
    // pin the ends: weight 1 gives the second colour, including its alpha, and weight 0 gives the
    // first.
    EXPECT_EQ(blend(argb(0xFF000000), argb(0xFFFFFFFF), 0.5).rgba(), 0xFF808080u);
    EXPECT_EQ(blend(argb(0x00000000), argb(0xFF0000FF), 1).rgba(), 0xFF0000FFu);
    EXPECT_EQ(blend(argb(0xFF102030), argb(0xFF405060), 0).rgba(), 0xFF102030u);
}

TEST(AppTheme, ATokenlessThemeGivesTheSetOfItsBrightness)
{
    AppTheme dark = buildTheme(Accent::at(0), Brightness::Dark);
    // Once the tokens are reset, ios() must still return the light or dark set that fits the
    // brightness the theme was built with.
    dark.tokens.reset();
    EXPECT_EQ(dark.ios(), IosTokens::darkSet());
    AppTheme light = buildTheme(Accent::at(0), Brightness::Light);
    light.tokens.reset();
    EXPECT_EQ(light.ios(), IosTokens::lightSet());
}

TEST(TypeScale, StylesCarryTheirFamilySizeWeightAndSpacing)
{
    const TypeScale scale = TypeScale::build(Qt::black);
    const struct {
        TextRole role;
        const char *family;
        qreal size;
        int weight;
        qreal spacing;
        qreal height;
    } cases[] = {
        {TextRole::DisplayLarge, "Inter Display", 48, 700, -1.2, 1.05},
        {TextRole::HeadlineLarge, "Inter Display", 34, 700, -0.7, 1.12},
        {TextRole::HeadlineSmall, "Inter Display", 22, 600, -0.3, 1.20},
        {TextRole::TitleLarge, "Inter Display", 20, 600, -0.3, 1.25},
        {TextRole::TitleMedium, "Inter", 17, 600, -0.4, 1.30},
        {TextRole::BodyMedium, "Inter", 15, 400, -0.2, 1.33},
        {TextRole::BodySmall, "Inter", 13, 400, -0.1, 1.30},
        {TextRole::LabelLarge, "Inter", 15, 500, -0.2, 0},
        {TextRole::LabelSmall, "Inter", 11, 500, 0.1, 0},
    };
    // Sizes, spacings and line heights are compared exactly, not within a tolerance. The scale has
    // to hold these same literals, as a value reached by arithmetic could differ in its last bits.
    for (const auto &c : cases) {
        const TextStyle &style = scale.style(c.role);
        EXPECT_EQ(style.family, QLatin1String(c.family));
        EXPECT_EQ(style.size, c.size);
        EXPECT_EQ(style.weight, c.weight);
        EXPECT_EQ(style.letterSpacing, c.spacing);
        EXPECT_EQ(style.lineHeight, c.height);
        EXPECT_EQ(style.color, QColor(Qt::black));
    }
}

TEST(TypeScale, FontsFollowTheTextScaleAndBoldText)
{
    const TextStyle body = TypeScale::build(Qt::black).style(TextRole::BodyLarge);
    EXPECT_EQ(body.font().pixelSize(), 17);
    // 17 * 1.5 is 25.5, and the pixel size is a whole number, so this pins rounding up to 26.
    EXPECT_EQ(body.font(1.5).pixelSize(), 26);
    EXPECT_EQ(body.font(1.0, true).weight(), QFont::Bold);
    // Bold text raises a weight to bold but must not lower a heavier one: 800 stays 800 instead of
    // dropping to 700.
    EXPECT_EQ(body.withWeight(800).font(1.0, true).weight(), QFont::ExtraBold);
    // Line spacing is size times line height times text scale, here 44.2, and keeps its fraction,
    // unlike the pixel size of the font.
    EXPECT_NEAR(body.lineSpacing(2.0), 17 * 1.3 * 2, 1e-9);
}

} // namespace zelmo
