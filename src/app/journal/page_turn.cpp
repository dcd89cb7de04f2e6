/*
 * Stacks a page and a see-through layer that paints the cover at the current progress. Setters and
 * events ask the layer to repaint, and its paint event calls back into paintCover, which takes the
 * cached cover and draws it curled or sliding. The cover is redrawn when size, pixel ratio or
 * paper differ from the cached ones, and the curl then needs it uploaded again. The curl is opened
 * on the first paint that needs it.
 */
#include "journal/page_turn.h"

#include "core/diag.h"
#include "journal/page_curl.h"
#include "widgets/look.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace zelmo {

class PageTurn::Layer : public QWidget {
public:
    explicit Layer(PageTurn *turn) : QWidget(turn), m_turn(turn)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_turn->paintCover(painter);
    }

private:
    PageTurn *m_turn;
};

PageTurn::Placement PageTurn::slideAt(const QSizeF &size, qreal progress)
{
    const qreal p = std::clamp(progress, 0.0, 1.0);
    // At progress 0.25 a cover 400 wide lies at x = -100 with opacity 0.75.
    return {QRectF(QPointF(-size.width() * p, 0), size), 1 - p};
}

PageTurn::PageTurn(QWidget *page, QWidget *parent) : QWidget(parent), m_page(page), m_layer(new Layer(this))
{
    m_page->setParent(this);
    // The layer became a child before the page did, so without this the page would lie on top of
    // it.
    m_layer->raise();
}

// Defaulted here, where PageCurl is complete and m_curl can delete it.
PageTurn::~PageTurn() = default;

void PageTurn::setProgress(qreal progress)
{
    // Clamped before comparing, so 1.3 after 1 counts as no change.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_layer->setVisible(covers());
    m_layer->update();
}

void PageTurn::setCurlAllowed(bool allowed)
{
    m_curlAllowed = allowed;
    if (!allowed) {
        m_curl.reset();
        m_curlHasCover = false;
    }
    // Any call clears the mark, so a curl that failed to open is tried once more at the next paint
    // that wants it.
    m_curlTried = false;
    m_layer->update();
}

bool PageTurn::covers() const
{
    return m_progress < 1 && width() > 0 && height() > 0;
}

qreal PageTurn::pixelRatio() const
{
    return std::min(devicePixelRatioF(), maxPixelRatio);
}

QImage PageTurn::cover()
{
    const PagePaper paper = PagePaper::of(this);
    const qreal ratio = pixelRatio();
    if (!m_cover.isNull() && m_coverSize == size() && m_coverRatio == ratio && m_coverPaper == paper)
        return m_cover;
    // Rounded up so that a fraction of a pixel is not lost: 333 at ratio 1.5 is 499.5 and becomes
    // 500.
    QImage image(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paper.draw(painter, QSizeF(size()), QDate::currentDate());
    painter.end();
    m_cover = image;
    m_coverSize = size();
    m_coverRatio = ratio;
    m_coverPaper = paper;
    // The curl still holds the texture of the former cover; paintCover uploads the new one when it
    // next curls.
    m_curlHasCover = false;
    return m_cover;
}

void PageTurn::ensureCurl()
{
    if (m_curl || m_curlTried || !m_curlAllowed)
        return;
    // Set before the attempt, so a failure is not repeated with every frame of the turn.
    m_curlTried = true;
    try {
        m_curl = PageCurl::make();
    } catch (const std::exception &error) {
        // The slide and fade stand in.
        Diag::quiet(error);
    }
}

QImage PageTurn::frame()
{
    QImage image(m_layer->size() * pixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCover(painter);
    return image;
}

void PageTurn::paintCover(QPainter &painter)
{
    // Checked here as well as through the layer's visibility, because frame calls this directly.
    if (!covers())
        return;
    // Comes first because cover also renews m_coverPaper and may clear m_curlHasCover, and both
    // are read below.
    const QImage picture = cover();
    // At progress 0 the cover lies flat and is drawn as a plain picture, so no GL context is
    // opened until the page starts to turn.
    if (m_progress > 0)
        ensureCurl();
    if (m_curl && m_progress > 0) {
        if (!m_curlHasCover) {
            m_curl->setCover(picture);
            m_curlHasCover = true;
        }
        painter.drawImage(QRectF(rect()), m_curl->frame(m_progress, m_coverPaper));
        return;
    }
    const Placement placement = slideAt(QSizeF(size()), m_progress);
    painter.setOpacity(placement.opacity);
    painter.drawImage(placement.rect, picture);
}

void PageTurn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
    m_layer->setGeometry(rect());
    m_layer->setVisible(covers());
}

bool PageTurn::event(QEvent *event)
{
    // A repaint is enough: cover compares the new paper with the cached one and redraws if they
    // differ.
    if (event->type() == Look::changeEvent())
        m_layer->update();
    return QWidget::event(event);
}

} // namespace zelmo
