#pragma once

#include <QColor>
#include <QDate>
#include <QSizeF>

class QPainter;
class QWidget;

namespace zelmo {

// The journal's cover as drawn paper: the colours of its theme, the accent
// for its title and the text scale, held to at most maxTextScale.
struct PagePaper {
    static constexpr qreal maxTextScale = 1.4;

    bool dark = false;
    QColor accent;
    qreal textScale = 1.0;

    static PagePaper of(const QWidget *widget);

    QColor paper() const;
    QColor line() const;
    QColor dateInk() const;
    qreal spineShade() const;
    // The back of the page and its shadows where the page curls.
    QColor back() const;
    float shadeStrength() const;

    // The cover for a size in logical pixels, with the day's date on it.
    void draw(QPainter &painter, const QSizeF &size, const QDate &day) const;

    bool operator==(const PagePaper &) const = default;
};

} // namespace zelmo
