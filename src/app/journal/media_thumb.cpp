/*
 * Shows one journal medium as a square button: its picture, a symbol, or a prompt to download it.
 * The constructor and the journal's changed() signal run refresh(), which looks up the file, sets
 * m_shows and, when there is a file, starts load(). That coroutine decodes the picture, then
 * stores it, repaints and emits loaded(). Painting goes by m_shows alone and never waits for a
 * file. The counter m_loads ties a decode to the refresh that started it, so a late result cannot
 * replace a newer one.
 */
#include "journal/media_thumb.h"

#include "core/detach.h"
#include "core/squircle.h"
#include "data/journal_store.h"
#include "journal/thumb_decode.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace zelmo {

namespace {

constexpr qreal radius = 14;

// The black (54 %) circle with a white cross in the tile's corner.
class RemoveDot : public QAbstractButton {
public:
    static constexpr int edge = 24;

    explicit RemoveDot(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(edge, edge);
        // Reached with Tab but not focused by a click, so removing with the mouse does not pull
        // the focus here.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, isDown() ? 190 : 138));
        painter.drawEllipse(QRectF(rect()));
        Icons::paint(painter, QStringLiteral("xmark"), QRectF(5, 5, 14, 14), Qt::white);
        if (FocusRing::shows(this)) {
            QPainterPath ring;
            ring.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            FocusRing::paint(painter, ring, this);
        }
    }
};

QString kindLabel(const QString &kind)
{
    if (kind == QStringLiteral("video"))
        return QStringLiteral("Video");
    if (kind == QStringLiteral("drawing"))
        return QStringLiteral("Drawing");
    // Whatever is neither video nor drawing is called a photo.
    return QStringLiteral("Photo");
}

// The part of the picture that fills a square, from its middle.
QRectF cropToSquare(const QSize &size)
{
    // For 400 x 300 the side is 300 and the square starts at x = 50, y = 0.
    const qreal side = std::min(size.width(), size.height());
    return QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

} // namespace

MediaThumb::MediaThumb(JournalStore &journal, JournalMedia media, int size, std::function<void()> onRemove,
                       QWidget *parent)
    : QAbstractButton(parent), m_journal(journal), m_media(std::move(media)), m_size(size)
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // An empty function means the medium cannot be removed here: no dot is made, and m_remove has
    // to be checked before use.
    if (onRemove) {
        m_remove = new RemoveDot(this);
        m_remove->setAccessibleName(QStringLiteral("Remove %1").arg(m_media.name));
        // The dot is a child button of its own, so a click on it does not also open the medium.
        connect(m_remove, &QAbstractButton::clicked, this, std::move(onRemove));
    }
    connect(this, &QAbstractButton::clicked, this, [this] { openMedia(this, m_journal, m_media, m_download); });
    connect(&m_journal, &JournalStore::changed, this, &MediaThumb::refresh);
    refresh();
}

int MediaThumb::decodeWidth() const
{
    return ThumbDecode::widthFor(m_size);
}

void MediaThumb::refresh()
{
    const QString path = m_journal.fileOf(m_media);
    const bool here = !path.isEmpty();
    setAccessibleName(
        here
            ? QStringLiteral("%1 %2").arg(kindLabel(m_media.kind), m_media.name)
            : QStringLiteral("%1 %2, on the other device: tap to download").arg(kindLabel(m_media.kind), m_media.name));
    // The journal's signal is not tied to this medium, so an unchanged path keeps the picture and
    // starts no second decode. The download state passes through even with the same path, which at
    // worst sets it again.
    if (path == m_path && m_shows != Shows::Download)
        return;
    m_path = path;
    m_picture = QImage();
    // Raised before the branch, so a decode still running is outdated too when the file has gone.
    ++m_loads;
    if (!here) {
        m_shows = Shows::Download;
        update();
        return;
    }
    // A video can show its symbol at once, with no need to wait for a frame; other kinds show a
    // plain tile until the decode ends.
    m_shows = m_media.kind == QStringLiteral("video") ? Shows::VideoSymbol : Shows::Loading;
    update();
    detach(load(path));
}

QCoro::Task<> MediaThumb::load(QString path)
{
    // The widget may be deleted while the decode runs. After the await, self must be tested before
    // any member is touched, which is why it comes first in the condition below.
    QPointer<MediaThumb> self(this);
    // Remembers which refresh this decode belongs to. If load 1 ends after a new path started load
    // 2, 1 no longer equals m_loads and its picture is dropped.
    const int ticket = m_loads;
    const bool video = m_media.kind == QStringLiteral("video");
    QImage image = co_await ThumbDecode::load(path, m_media.kind, decodeWidth());
    if (!self || ticket != m_loads)
        co_return;
    // A null picture means that decoding failed: a video falls back to its symbol, other kinds
    // show the warning sign. The loaded() signal follows in either case, so it tells that the
    // attempt is over, not that there is a picture.
    m_picture = std::move(image);
    if (!m_picture.isNull())
        m_shows = Shows::Picture;
    else
        m_shows = video ? Shows::VideoSymbol : Shows::Broken;
    update();
    Q_EMIT loaded();
}

void MediaThumb::keyPressEvent(QKeyEvent *event)
{
    // Enter opens, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // Repeats of a held key are kept out by the condition above, so the medium opens once per
        // press.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MediaThumb::resizeEvent(QResizeEvent *)
{
    // Two pixels from the top right corner: on a tile of 96 the dot of 24 starts at x = 70.
    if (m_remove)
        m_remove->move(width() - m_remove->width() - 2, 2);
}

void MediaThumb::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(rect());
    const QPainterPath shape = Squircle::path(tile, radius);
    painter.save();
    painter.setClipPath(shape);
    // The download prompt has its own layout; the other states share paintContent().
    if (m_shows == Shows::Download)
        paintDownload(painter, tile);
    else
        paintContent(painter, tile);
    // Painted last within the clip, so the pressed shade covers picture and symbols alike but
    // keeps to the rounded shape.
    if (isDown())
        painter.fillRect(tile, QColor(0, 0, 0, 40));
    painter.restore();
    // Comes after the restore so that the clip does not cut the ring. Inset and radius both change
    // by 1, which keeps the ring parallel to the tile's edge.
    if (FocusRing::shows(this))
        FocusRing::paint(painter, Squircle::path(tile.adjusted(1, 1, -1, -1), radius - 1), this);
}

void MediaThumb::paintContent(QPainter &painter, const QRectF &tile) const
{
    const Look &look = Look::of(this);
    const bool video = m_media.kind == QStringLiteral("video");
    if (m_shows == Shows::Picture) {
        // Stretching a square part onto the square tile keeps the proportions; the whole picture
        // would be distorted.
        painter.drawImage(tile, m_picture, cropToSquare(m_picture.size()));
    } else if (video) {
        painter.fillRect(tile, QColor(0, 0, 0, 222));
        // On a dark page the black tile needs its edge.
        if (look.isDark()) {
            painter.setPen(QPen(look.ios().separator, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(Squircle::path(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius));
        }
    } else {
        painter.fillRect(tile, look.theme().scheme.surfaceContainerHighest);
    }
    if (m_shows == Shows::Broken) {
        // At most half the tile: 28 on a tile of 96, but 20 on one of 40.
        const qreal edge = std::min<qreal>(28, tile.width() / 2);
        Icons::paint(painter, QStringLiteral("exclamationmark.triangle"),
                     QRectF(tile.center() - QPointF(edge / 2, edge / 2), QSizeF(edge, edge)),
                     look.ink(Ink::SecondaryLabel));
    }
    if (video) {
        const qreal edge = std::min<qreal>(36, tile.width() / 2);
        const QRectF symbol(tile.center() - QPointF(edge / 2, edge / 2), QSizeF(edge, edge));
        if (m_shows == Shows::Picture) {
            // A dark disc keeps the symbol readable on a light frame.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 90));
            painter.drawEllipse(symbol.adjusted(2, 2, -2, -2));
        }
        // Drawn with or without a frame, so a video can be told from a photo in either state.
        Icons::paint(painter, QStringLiteral("play.circle.fill"), symbol, Qt::white);
    }
    if (m_media.kind == QStringLiteral("drawing")) {
        // Sits in the lower left corner: on a tile of 96 it starts at y = 74, and the disc, 3
        // pixels larger on all sides, ends at 93.
        const QRectF pencil(6, tile.height() - 6 - 16, 16, 16);
        // A drawing is mostly pale paper: a dark disc keeps the white
        // pencil in sight.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawEllipse(pencil.adjusted(-3, -3, 3, 3));
        Icons::paint(painter, QStringLiteral("pencil"), pencil, QColor(255, 255, 255, 178));
    }
}

void MediaThumb::paintDownload(QPainter &painter, const QRectF &tile) const
{
    const Look &look = Look::of(this);
    painter.fillRect(tile, look.theme().scheme.surfaceContainerHighest);
    const QColor ink = look.ink(Ink::SecondaryLabel);
    const QFont font = look.font(TextRole::LabelSmall);
    const QFontMetricsF metrics(font);
    const qreal icon = std::min<qreal>(22, tile.height() / 3);
    const qreal lines = 2 * metrics.height();
    const qreal top = tile.center().y() - (icon + 2 + lines) / 2;
    Icons::paint(painter, QStringLiteral("icloud.and.arrow.down"),
                 QRectF(tile.center().x() - icon / 2, top, icon, icon), ink);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF text(tile.left(), top + icon + 2, tile.width(), lines);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Tap to\ndownload"));
}

} // namespace zelmo
