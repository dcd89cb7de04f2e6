#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace zelmo {

// The app's icons, drawn as SVG (assets/icons/<name>.svg) in one colour that
// the caller gives: every icon paints with "currentColor".
class Icons {
public:
    static bool exists(const QString &name);
    static void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &colour);
    static QPixmap pixmap(const QString &name, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString &name, const QColor &colour, int size = 24);

    // The app's own icon (assets/icon.svg), square.
    static QPixmap appIcon(int size, qreal devicePixelRatio = 1.0);
};

} // namespace zelmo
