/*
 * Holds the habit colours and their spoken names as two lists matched by position, and maps an
 * index onto a colour by wrapping it.
 */
#include "screens/habits/habit_palette.h"

namespace zelmo {

const QList<QColor> &HabitPalette::colors()
{
    // Each list needs size entries, because at() reaches up to size - 1.
    static const QList<QColor> list{QColor::fromRgba(0xFF007AFF), QColor::fromRgba(0xFF30B0C7),
                                    QColor::fromRgba(0xFFFF2D55), QColor::fromRgba(0xFFFF9500),
                                    QColor::fromRgba(0xFFAF52DE), QColor::fromRgba(0xFF34C759),
                                    QColor::fromRgba(0xFF32ADE6), QColor::fromRgba(0xFFA2845E),
                                    QColor::fromRgba(0xFFFF3B30), QColor::fromRgba(0xFF5856D6)};
    return list;
}

const QStringList &HabitPalette::names()
{
    static const QStringList list{QStringLiteral("Blue"),     QStringLiteral("Teal"),   QStringLiteral("Pink"),
                                  QStringLiteral("Orange"),   QStringLiteral("Purple"), QStringLiteral("Green"),
                                  QStringLiteral("Sky blue"), QStringLiteral("Brown"),  QStringLiteral("Red"),
                                  QStringLiteral("Indigo")};
    return list;
}

QColor HabitPalette::at(int index)
{
    // In C++ the remainder keeps the sign of the dividend, hence the second step: -3 gives -3,
    // then 7, then 7; 13 gives 3, then 13, then 3.
    return colors()[((index % size) + size) % size];
}

} // namespace zelmo
