/*
 * Keeps two fixed lists, colours and symbol names, and answers an index of either sign by wrapping
 * it round the list's length. The single lookups read the same lists that the accessors hand out
 * whole, so the two views agree. An index is only a position: reordering entries changes what
 * existing indexes show, and changing a list's length moves where out-of-range ones land.
 */
#include "core/category_look.h"

namespace zelmo {

namespace {

int wrapped(int index, qsizetype size)
{
    // The size must not be zero, since it is the divisor. C++ keeps the sign of the dividend in %,
    // hence the second step: with 10 entries, -3 gives -3, then 7; 23 gives 3 both times.
    const int n = int(size);
    return ((index % n) + n) % n;
}

} // namespace

const QList<QColor> &CategoryLook::palette()
{
    static const QList<QColor> colours{QColor::fromRgba(0xFF007AFF), QColor::fromRgba(0xFF30B0C7),
                                       QColor::fromRgba(0xFFFF2D55), QColor::fromRgba(0xFFFF9500),
                                       QColor::fromRgba(0xFFAF52DE), QColor::fromRgba(0xFF34C759),
                                       QColor::fromRgba(0xFF32ADE6), QColor::fromRgba(0xFFA2845E),
                                       QColor::fromRgba(0xFFFF3B30), QColor::fromRgba(0xFF5856D6)};
    return colours;
}

const QList<QString> &CategoryLook::symbols()
{
    static const QList<QString> names{QStringLiteral("cart.fill"),       QStringLiteral("car.fill"),
                                      QStringLiteral("doc.text.fill"),   QStringLiteral("bag.fill"),
                                      QStringLiteral("pills.fill"),      QStringLiteral("film.fill"),
                                      QStringLiteral("square.grid.2x2"), QStringLiteral("dollarsign.circle.fill"),
                                      QStringLiteral("gift.fill"),       QStringLiteral("chart.pie.fill"),
                                      QStringLiteral("house.fill"),      QStringLiteral("book.fill"),
                                      QStringLiteral("airplane"),        QStringLiteral("pawprint.fill"),
                                      QStringLiteral("bolt.fill"),       QStringLiteral("phone"),
                                      QStringLiteral("tag.fill"),        QStringLiteral("sportscourt.fill"),
                                      QStringLiteral("star.fill"),       QStringLiteral("briefcase.fill")};
    return names;
}

QColor CategoryLook::color(int index)
{
    return palette()[wrapped(index, palette().size())];
}

QString CategoryLook::symbol(int index)
{
    return symbols()[wrapped(index, symbols().size())];
}

} // namespace zelmo
