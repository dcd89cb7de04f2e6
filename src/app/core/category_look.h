#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace zelmo {

// The colours and symbols that money categories (and habits) pick by index.
// An index is taken modulo the list's length, never negative.
class CategoryLook {
public:
    // The symbol of new categories and of entries whose category is missing.
    static constexpr int gridSymbol = 6;
    // The colour of entries whose category is missing.
    static constexpr int missingColor = 9;

    static const QList<QColor> &palette();
    // Icon names under assets/icons/.
    static const QList<QString> &symbols();
    static QColor color(int index);
    static QString symbol(int index);
};

} // namespace zelmo
