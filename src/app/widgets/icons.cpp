/*
 * Turns SVG resources into painted icons. The raw bytes are cached by path, and from them a
 * renderer is built and cached for each pair of icon and colour, with the colour written into the
 * SVG text. The pixmap and icon functions go through paint(), while the app's own icon is rendered
 * as it stands by a renderer of its own. The caches are plain statics without a lock, so calls
 * belong on one thread.
 */
#include "widgets/icons.h"

#include "core/diag.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace zelmo {

namespace {

QString iconPath(const QString &name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

QByteArray source(const QString &path)
{
    static QHash<QString, QByteArray> cache;
    const auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    else
        Diag::event(QStringLiteral("look"), QStringLiteral("missing icon ") + path);
    // A failed read is kept as empty bytes too, so a missing icon is reported once and then paints
    // nothing.
    cache.insert(path, bytes);
    return bytes;
}

QSvgRenderer &renderer(const QString &name, const QColor &colour)
{
    // Few icon and colour pairs are in use at a time; keep their renderers.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    const QString key = name + QLatin1Char('|') + colour.name(QColor::HexArgb);
    auto it = renderers.find(key);
    if (it == renderers.end()) {
        QByteArray svg = source(iconPath(name));
        svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        // The RGB form leaves alpha out, so it goes into the first tag as an opacity: alpha 128
        // gives 0.502. This relies on the SVG opening with its root tag.
        if (colour.alpha() < 255) {
            const QByteArray opacity = " opacity=\"" + QByteArray::number(colour.alphaF(), 'f', 3) + "\"";
            const qsizetype close = svg.indexOf('>');
            if (close > 0)
                svg.insert(close, opacity);
        }
        it = renderers.insert(key, std::make_shared<QSvgRenderer>(svg));
    }
    return **it;
}

} // namespace

bool Icons::exists(const QString &name)
{
    return QFile::exists(iconPath(name));
}

void Icons::paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &colour)
{
    renderer(name, colour).render(&painter, rect);
}

QPixmap Icons::pixmap(const QString &name, int size, const QColor &colour, qreal devicePixelRatio)
{
    // At size 24 and ratio 2 this is 48 by 48 device pixels, while the painting below still works
    // in 24 by 24.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, name, QRectF(0, 0, size, size), colour);
    return pixmap;
}

QIcon Icons::icon(const QString &name, const QColor &colour, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, size, colour, 1.0));
    icon.addPixmap(pixmap(name, size, colour, 2.0));
    return icon;
}

QPixmap Icons::appIcon(int size, qreal devicePixelRatio)
{
    static QSvgRenderer svg(source(QStringLiteral(":/icon.svg")));
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

} // namespace zelmo
