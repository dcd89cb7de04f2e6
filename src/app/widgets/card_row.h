#pragma once

#include <QMetaType>

#include <optional>

class QWidget;

namespace zelmo {

// Where a row stands in a card that no GroupedList holds: a long list that
// places its own row widgets marks each one, so the row's surface takes the
// card's rounded ends and draws the divider above it as in a grouped list.
struct CardRow {
    bool first = true;
    bool last = true;
    qreal radius = 16;
    int dividerIndent = 16;

    static void mark(QWidget *row, const CardRow &place);
    // The mark of the widget or of the nearest marked ancestor.
    static std::optional<CardRow> of(const QWidget *widget, const QWidget **marked = nullptr);
};

} // namespace zelmo

Q_DECLARE_METATYPE(zelmo::CardRow)
