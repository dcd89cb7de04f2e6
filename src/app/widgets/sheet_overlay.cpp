#include "widgets/sheet_overlay.h"

#include "core/squircle.h"
#include "widgets/look.h"
#include "widgets/transform_effect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

namespace {

class SheetPanel : public QWidget {
public:
    SheetPanel(bool handle, bool pageBackground, QWidget *parent)
        : QWidget(parent), m_handle(handle), m_page(pageBackground)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.fillRect(rect(), m_page ? look.ios().groupedBackground : look.ios().elevated);
        if (m_page && look.isDark()) {
            // The dark page colour is the scrim's black: a hairline draws the
            // sheet's edge, as its lighter colour does in the light look.
            const qreal line = 1.0 / devicePixelRatioF();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(look.ios().separator, line));
            painter.setBrush(Qt::NoBrush);
            const qreal half = line / 2;
            painter.drawPath(
                Squircle::topPath(QRectF(rect()).adjusted(half, half, -half, 8), look.theme().metrics.sheetRadius));
        }
        if (m_handle) {
            const QSize handle = look.theme().metrics.sheetHandle;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.ios().tertiaryLabel);
            painter.drawRoundedRect(QRectF((width() - handle.width()) / 2.0, 8, handle.width(), handle.height()),
                                    handle.height() / 2.0, handle.height() / 2.0);
        }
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
      m_options(options)
{
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, options.dragHandle ? 22 : 0, 0, 0);
    layout->addWidget(content);
    auto *clip = new TransformEffect(m_panel);
    clip->setClip(Look::of(parent).theme().metrics.sheetRadius, true);
    m_panel->setGraphicsEffect(clip);
}

QRect SheetOverlay::panelRect() const
{
    const int w = std::min(width(), m_options.maxWidth);
    const int top = m_options.dragHandle ? 22 : 0;
    const int maxH = m_options.fullHeight ? height() : height() * 9 / 16;
    int h = (m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height()) + top;
    if (m_options.fullHeight && (m_content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        h = maxH;
    h = std::min(h, maxH);
    return QRect((width() - w) / 2, height() - h, w, h);
}

QRect SheetOverlay::contentRect() const
{
    return m_panel->geometry();
}

void SheetOverlay::place(qreal shown)
{
    QRect box = panelRect();
    box.translate(0, int((1 - std::clamp(shown, 0.0, 1.0)) * box.height()));
    m_panel->setGeometry(box);
}

} // namespace zelmo
