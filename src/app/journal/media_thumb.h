#pragma once

#include "data/journal_media.h"
#include "journal/open_media.h"

#include <QAbstractButton>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class JournalStore;

// The square tile of a journal photo, video or drawing: 96 in the entry
// editor with a remove button, 56 on the journal's cards without. A
// picture is decoded off the UI thread at the tile's width times 2.2 and
// cropped to fill; a video shows its first frame (the video symbol on black
// until then, or when it has none); a drawing has a pencil in its corner; a
// file whose bytes are on the other device says "Tap to download". A click,
// Enter or Space opens the attachment (openMedia). It looks for the file
// again whenever the journal store changes.
class MediaThumb : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shows { Download, Loading, Picture, VideoSymbol, Broken };

    MediaThumb(JournalStore &journal, JournalMedia media, int size, std::function<void()> onRemove = {},
               QWidget *parent = nullptr);

    void setDownloadRequest(DownloadRequest download) { m_download = std::move(download); }
    const JournalMedia &media() const { return m_media; }
    Shows shows() const { return m_shows; }
    // The decoded picture, null while none shows.
    QImage picture() const { return m_picture; }
    int decodeWidth() const;
    // Null without a remove action.
    QAbstractButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A picture or frame was decoded, or could not be.
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QCoro::Task<> load(QString path);
    void paintContent(QPainter &painter, const QRectF &tile) const;
    void paintDownload(QPainter &painter, const QRectF &tile) const;

    JournalStore &m_journal;
    JournalMedia m_media;
    int m_size;
    QAbstractButton *m_remove = nullptr;
    DownloadRequest m_download;
    QString m_path;
    QImage m_picture;
    // Download until the first refresh finds the file.
    Shows m_shows = Shows::Download;
    // Goes up with every new load, so a late decode of an older file is
    // dropped.
    int m_loads = 0;
};

} // namespace zelmo
