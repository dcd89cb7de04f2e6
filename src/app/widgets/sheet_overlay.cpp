/*
 * Holds the content in a panel at the bottom edge and fills in the steps Overlay leaves to it.
 * place() gives the panel its resting geometry and moves only its picture through TransformEffect,
 * so the layout doesn't follow the entrance. contentRect() reports that resting geometry.
 * paintShape() serves both the panel and paintUnder(), so the edge drawn beneath the panel matches
 * the panel itself.
 */
#include "widgets/sheet_overlay.h"

#include "core/squircle.h"
#include "widgets/look.h"
#include "widgets/rounded_mask.h"
#include "widgets/transform_effect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The sheet's shape in its colour: rounded at the top, and in the dark page
// colour (the scrim's black) edged with a hairline, as its lighter colour
// edges it in the light look.
void paintShape(QPainter &painter, const QRectF &box, const Look &look, bool page)
{
    const qreal radius = look.theme().metrics.sheetRadius;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Squircle::topPath(box, radius), page ? look.ios().groupedBackground : look.ios().elevated);
    if (page && look.isDark()) {
        // One device pixel: at a ratio of 2 the line is 0.5 wide, and insetting by half of it
        // keeps the stroke inside the box.
        const qreal line = 1.0 / painter.device()->devicePixelRatioF();
        painter.setPen(QPen(look.ios().separator, line));
        painter.setBrush(Qt::NoBrush);
        const qreal half = line / 2;
        // The bottom is pushed 8 px down so that no line shows along the lower edge.
        painter.drawPath(Squircle::topPath(box.adjusted(half, half, -half, 8), radius));
    }
}

class SheetPanel : public QWidget {
public:
    SheetPanel(bool handle, bool pageBackground, QWidget *parent)
        : QWidget(parent), m_handle(handle), m_page(pageBackground)
    {
    }

    bool onPage() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        paintShape(painter, QRectF(rect()), look, m_page);
        if (m_handle) {
            const QSize handle = look.theme().metrics.sheetHandle;
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.ios().tertiaryLabel);
            painter.drawRoundedRect(QRectF((width() - handle.width()) / 2.0, 8, handle.width(), handle.height()),
                                    handle.height() / 2.0, handle.height() / 2.0);
        }
    }

    void resizeEvent(QResizeEvent *) override
    {
        // The mask is made for one size and has to be rebuilt with each new one; it also cuts the
        // content to the rounded shape.
        setMask(roundedMask(size(), Look::of(this).theme().metrics.sheetRadius, true));
    }

private:
    bool m_handle;
    bool m_page;
};

} // namespace

SheetOverlay::SheetOverlay(QWidget *content, Options options, QWidget *parent)
    : Overlay(parent),
      m_panel(new SheetPanel(options.dragHandle, options.pageBackground, this)),
      m_content(content),
      m_effect(new TransformEffect(m_panel)),
      m_options(options)
{
    auto *layout = new QVBoxLayout(m_panel);
    // The 22 px leave room for the handle, and panelRect() adds the same amount to the content's
    // height.
    layout->setContentsMargins(0, options.dragHandle ? 22 : 0, 0, 0);
    // The layout makes the content a child of the panel, which then owns it.
    layout->addWidget(content);
    m_effect->setClip(Look::of(parent).theme().metrics.sheetRadius, true);
}

QRect SheetOverlay::panelRect() const
{
    const int w = std::min(width(), m_options.maxWidth);
    const int top = m_options.dragHandle ? 22 : 0;
    const int maxH = m_options.fullHeight ? height() : height() * 9 / 16;
    int h = (m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height()) + top;
    // Content that wants to expand fills the full height instead of keeping to its hint.
    if (m_options.fullHeight && (m_content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        h = maxH;
    // In an overlay 800 px high without fullHeight the limit is 450, so content of 300 with a
    // handle gives 322 and content of 500 gives 450.
    h = std::min(h, maxH);
    return QRect((width() - w) / 2, height() - h, w, h);
}

QRect SheetOverlay::contentRect() const
{
    return m_panel->geometry();
}

void SheetOverlay::place(qreal shown)
{
    // The panel lies where it rests; its picture rises into place.
    const QRect box = panelRect();
    m_panel->setGeometry(box);
    // At 0 the picture lies a whole panel height lower, and at 0.25 a panel of 400 is still 300 px
    // down. The clamp keeps a value above 1 from lifting it off the bottom edge.
    m_effect->setTransform(QTransform::fromTranslate(0, int((1 - std::clamp(shown, 0.0, 1.0)) * box.height())));
}

void SheetOverlay::paintUnder(QPainter &painter)
{
    // The panel's smooth edge, outside its mask, while it draws itself.
    if (m_effect->isDrawnApart() || m_panel->isHidden())
        return;
    // The cast holds because the constructor puts nothing but a SheetPanel in m_panel.
    paintShape(painter, QRectF(m_panel->geometry()), Look::of(this), static_cast<SheetPanel *>(m_panel)->onPage());
}

} // namespace zelmo
