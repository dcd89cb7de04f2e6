/*
 * Decides what a habit's glyph shows from its icon index and name. A negative index fills in the
 * letter with its own size and weight; any other fills in the symbol's position and name and
 * leaves the struct's defaults for the rest. The two name tables are constant lists, built on
 * first use and matched by position.
 */
#include "core/habit_glyph.h"

#include <QTextBoundaryFinder>

namespace zelmo {

namespace {

// Takes a whole grapheme, so an emoji or a letter with a combining accent is not cut apart as
// left(1) could do; left(1) serves only when no boundary is found.
QString firstCharacter(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

} // namespace

const QStringList &HabitGlyph::symbolNames()
{
    static const QStringList names = {
        QStringLiteral("sparkles"),     QStringLiteral("sports-court"),  QStringLiteral("drop"),
        QStringLiteral("book"),         QStringLiteral("moon-zzz"),      QStringLiteral("hare"),
        QStringLiteral("cart"),         QStringLiteral("code"),          QStringLiteral("pencil"),
        QStringLiteral("music-note"),   QStringLiteral("dollar-circle"), QStringLiteral("leaf-cycle"),
        QStringLiteral("sun"),          QStringLiteral("heart"),         QStringLiteral("light-bulb"),
        QStringLiteral("paintbrush"),   QStringLiteral("globe"),         QStringLiteral("capsule"),
        QStringLiteral("book-circle"),  QStringLiteral("tree"),          QStringLiteral("bolt"),
        QStringLiteral("cross-circle"), QStringLiteral("phone"),         QStringLiteral("magic-wand"),
    };
    return names;
}

// Has to keep the length and order of symbolNames(): position 2 is "drop" there and "Water" here.
const QStringList &HabitGlyph::spokenNames()
{
    static const QStringList names = {
        QStringLiteral("Sparkles"), QStringLiteral("Sports"),   QStringLiteral("Water"),    QStringLiteral("Reading"),
        QStringLiteral("Sleep"),    QStringLiteral("Running"),  QStringLiteral("Shopping"), QStringLiteral("Coding"),
        QStringLiteral("Writing"),  QStringLiteral("Music"),    QStringLiteral("Money"),    QStringLiteral("Recycling"),
        QStringLiteral("Sun"),      QStringLiteral("Heart"),    QStringLiteral("Ideas"),    QStringLiteral("Painting"),
        QStringLiteral("World"),    QStringLiteral("Medicine"), QStringLiteral("Study"),    QStringLiteral("Tree"),
        QStringLiteral("Energy"),   QStringLiteral("Quitting"), QStringLiteral("Phone"),    QStringLiteral("Magic"),
    };
    return names;
}

HabitGlyph habitGlyph(int icon, const QString &name)
{
    HabitGlyph glyph;
    if (icon < 0) {
        const QString trimmed = name.trimmed();
        glyph.kind = HabitGlyph::Letter;
        // Trimming first keeps a leading space from becoming the letter.
        glyph.letter = trimmed.isEmpty() ? QStringLiteral("?") : firstCharacter(trimmed).toUpper();
        glyph.size = 21 * 0.85;
        glyph.weight = 700;
        return glyph;
    }
    const QStringList &names = HabitGlyph::symbolNames();
    // With 24 names, 23 stays 23, 24 wraps to 0 and 25 to 1, so an index beyond the table still
    // has a symbol.
    glyph.symbol = icon % int(names.size());
    glyph.symbolName = names[glyph.symbol];
    return glyph;
}

} // namespace zelmo
