#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace zelmo {

// What one row of a PageList shows. The list draws it in the look of a
// grouped list's row: an optional leading icon (on a coloured tile when the
// tile has a colour), a title, a subtitle for two-line rows, a trailing text
// and a chevron. Rows of a kind with a painter of its own (PageList::
// setPainter) may draw from `data` as well.
struct PageListItem {
    // The kinds a source names for each row. A kind decides the row's
    // height; a header starts a new group (a new card).
    enum Kind : int {
        Header = 0,
        Line = 1,
        TwoLines = 2,
        // Kinds from here on are the caller's (PageList::setPainter).
        FirstCustom = 16,
    };

    QString title;
    QString subtitle;
    QString icon;
    QColor iconTile;
    QString trailing;
    bool chevron = false;
    // Read out for the row; empty: the title, subtitle and trailing text.
    QString accessibleName;
    QVariant data;

    QString spokenName() const;
};

} // namespace zelmo
