/*
 * Centres a card holding the caller's content and brings it in by scale and fade. cardRect() works
 * out the size from the options, the content's hints and the room; place() applies it together
 * with the transform and opacity for the share shown.
 */
#include "widgets/dialog_overlay.h"

#include "core/squircle.h"
#include "widgets/dialog_card.h"
#include "widgets/look.h"
#include "widgets/transform_effect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

DialogOverlay::DialogOverlay(QWidget *content, Options options, QWidget *parent)
    : Overlay(parent),
      m_frame(new DialogCard(options.pageBackground, this)),
      m_card(m_frame),
      m_content(content),
      m_effect(new TransformEffect(m_frame)),
      m_options(options)
{
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_effect->setClip(Look::of(parent).theme().metrics.dialogRadius);
}

void DialogOverlay::paintUnder(QPainter &painter)
{
    // The card's smooth edge, outside its mask, while it draws itself.
    if (m_effect->isDrawnApart() || m_frame->isHidden())
        return;
    // The cast holds because the constructor makes m_frame a DialogCard.
    const auto *card = static_cast<const DialogCard *>(m_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Squircle::path(QRectF(m_frame->geometry()), card->radius()), card->colour());
}

QRect DialogOverlay::cardRect() const
{
    // Keeps 40 free at each side and 24 above and below; a smaller window gives 0, not a negative
    // size.
    const int roomW = std::max(0, width() - 80);
    const int roomH = std::max(0, height() - 48);
    // Content narrower than 280 is widened to it, but the limits win: a hint of 200 in a window
    // 340 wide gives 260.
    const int w = std::min({m_options.maxWidth, roomW,
                            m_options.fill ? m_options.maxWidth : std::max(m_content->sizeHint().width(), 280)});
    int h = m_options.maxHeight;
    if (!m_options.fill) {
        // Wrapped text needs its height for this very width, so the width is settled first.
        h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
        if (m_content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
            h = m_options.maxHeight;
    }
    h = std::min({h, m_options.maxHeight, roomH});
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QRect DialogOverlay::contentRect() const
{
    return m_frame->geometry();
}

void DialogOverlay::place(qreal shown)
{
    m_frame->setGeometry(cardRect());
    // Half shown gives a scale of 0.98 and half opacity; clamping keeps an overshoot from
    // enlarging the card.
    const qreal s = 0.96 + 0.04 * std::clamp(shown, 0.0, 1.0);
    m_effect->setTransform(QTransform::fromScale(s, s));
    m_effect->setOpacity(std::clamp(shown, 0.0, 1.0));
}

} // namespace zelmo
