#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace zelmo {

// The small white glyph that stands for a habit in lists and search
// results: one of 24 symbols, or the first letter of the habit's name. The
// widgets draw it; this says what to draw.
struct HabitGlyph {
    enum Kind { Symbol, Letter };

    Kind kind = Symbol;
    // Symbol: its position in symbolNames() and its name there.
    int symbol = 0;
    QString symbolName;
    // Letter: the first user-perceived character of the name, upper case.
    QString letter;
    QColor color = Qt::white;
    qreal size = 21;
    int weight = 400;

    // The symbols by position. Habit rows that other devices share store the
    // position, so the order is fixed.
    static const QStringList &symbolNames();
    // What each symbol is called when read out, by the same position.
    static const QStringList &spokenNames();
};

// The glyph of a habit with that icon index and name: a negative index
// shows the name's first letter (bold, 0.85 of the symbol size; "?" for a
// blank name), any other the symbol at index mod 24.
HabitGlyph habitGlyph(int icon, const QString &name);

} // namespace zelmo
