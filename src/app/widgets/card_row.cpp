/*
 * Stores a row's place as a dynamic property on its widget, where widgets inside the row find it
 * by walking up their parents.
 */
#include "widgets/card_row.h"

#include <QVariant>
#include <QWidget>

namespace zelmo {

namespace {

constexpr const char *property = "zelmoCardRow";

} // namespace

void CardRow::mark(QWidget *row, const CardRow &place)
{
    row->setProperty(property, QVariant::fromValue(place));
}

std::optional<CardRow> CardRow::of(const QWidget *widget, const QWidget **marked)
{
    // The window itself is still checked, but its parent is not, so a dialog does not take the
    // mark of a row that owns it.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant value = w->property(property);
        if (value.isValid()) {
            if (marked)
                *marked = w;
            return value.value<CardRow>();
        }
    }
    return std::nullopt;
}

} // namespace zelmo
