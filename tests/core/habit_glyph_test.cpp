/*
 * Checks both forms habitGlyph() can return: an icon index of zero or more gives a named symbol,
 * and -1 gives a letter taken from the habit's name. The name is passed in both cases but shows
 * only in the second.
 */
#include "core/habit_glyph.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(HabitGlyph, IconIndexPicksASymbolModulo24)
{
    EXPECT_EQ(HabitGlyph::symbolNames().size(), 24);
    struct Case {
        int icon;
        int symbol;
        const char *name;
    };
    // Indexes past the table wrap around: 24 % 24 is 0, "sparkles" again, and 25 % 24 is 1.
    const Case cases[] = {{0, 0, "sparkles"},  {1, 1, "sports-court"},  {23, 23, "magic-wand"},
                          {24, 0, "sparkles"}, {25, 1, "sports-court"}, {12, 12, "sun"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        const HabitGlyph glyph = habitGlyph(c.icon, QStringLiteral("Run"));
        EXPECT_EQ(glyph.kind, HabitGlyph::Symbol);
        EXPECT_EQ(glyph.symbol, c.symbol);
        EXPECT_EQ(glyph.symbolName, QString::fromLatin1(c.name));
        EXPECT_EQ(glyph.size, 21);
        EXPECT_EQ(glyph.color, QColor(Qt::white));
    }
}

TEST(HabitGlyph, NegativeIndexShowsTheFirstCharacterOfTheName)
{
    struct Case {
        const char *name;
        const char *letter;
    };
    // Leading blanks are skipped and the character is upper-cased, so " yoga" gives "Y"; a name
    // with nothing else in it gives "?".
    const Case cases[] = {
        {" yoga", "Y"},
        {"éclair", "É"},
        {"  ", "?"},
        {"", "?"},
        // One user-perceived character, even when it is several code points.
        {"👍🏽 thumbs", "👍🏽"},
        {"e\u0301t\u00e9", "E\u0301"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HabitGlyph glyph = habitGlyph(-1, QString::fromUtf8(c.name));
        EXPECT_EQ(glyph.kind, HabitGlyph::Letter);
        EXPECT_EQ(glyph.letter, QString::fromUtf8(c.letter));
        EXPECT_DOUBLE_EQ(glyph.size, 17.85);
        EXPECT_EQ(glyph.weight, 700);
        EXPECT_EQ(glyph.color, QColor(Qt::white));
    }
}

} // namespace zelmo
