#pragma once

#include "journal/page_paper.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace zelmo {

class PageCurl;

// The journal's paper cover lying over a page and turning away as the
// progress runs from 0 to 1: curled by the page-curl program where OpenGL
// can be had, else sliding left as it fades. The cover takes no pointer
// event; the page beneath gets them all.
class PageTurn : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal maxPixelRatio = 3;

    // Where the cover lies without the curl, and how much of it shows.
    struct Placement {
        QRectF rect;
        qreal opacity = 1;
    };
    static Placement slideAt(const QSizeF &size, qreal progress);

    // Takes the page beneath the cover.
    explicit PageTurn(QWidget *page, QWidget *parent = nullptr);
    ~PageTurn() override;

    QWidget *page() const { return m_page; }
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    // Off: always the slide and fade, as where the curl cannot be had.
    void setCurlAllowed(bool allowed);
    // Whether frames come from the curl now.
    bool curls() const { return m_curl != nullptr; }
    // Whether anything covers the page.
    bool covers() const;

    // The cover as drawn for the widget's size now, at its pixel ratio.
    QImage cover();
    // One frame of the cover layer, as the widget paints it.
    QImage frame();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Layer;
    friend class Layer;

    void paintCover(QPainter &painter);
    void ensureCurl();
    qreal pixelRatio() const;

    QWidget *m_page;
    Layer *m_layer;
    std::unique_ptr<PageCurl> m_curl;
    bool m_curlAllowed = true;
    bool m_curlTried = false;
    bool m_curlHasCover = false;
    qreal m_progress = 0;
    QImage m_cover;
    // What the cover was drawn for.
    QSize m_coverSize;
    qreal m_coverRatio = 0;
    PagePaper m_coverPaper;
};

} // namespace zelmo
