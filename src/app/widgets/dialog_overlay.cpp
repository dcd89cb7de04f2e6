#include "widgets/dialog_overlay.h"

#include "widgets/look.h"
#include "widgets/transform_effect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The card behind the content, in the dialog colour.
class DialogCard : public QWidget {
public:
    DialogCard(bool page, QWidget *parent) : QWidget(parent), m_page(page) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const IosTokens &ios = Look::of(this).ios();
        QPainter painter(this);
        painter.fillRect(rect(), m_page ? ios.groupedBackground : ios.elevated);
    }

private:
    bool m_page;
};

} // namespace

DialogOverlay::DialogOverlay(QWidget *content, Options options, QWidget *parent)
    : Overlay(parent),
      m_frame(new DialogCard(options.pageBackground, this)),
      m_card(m_frame),
      m_content(content),
      m_effect(new TransformEffect(this)),
      m_options(options)
{
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_effect->setClip(Look::of(parent).theme().metrics.dialogRadius);
    m_frame->setGraphicsEffect(m_effect);
}

QRect DialogOverlay::cardRect() const
{
    const int roomW = std::max(0, width() - 80);
    const int roomH = std::max(0, height() - 48);
    const int w = std::min({m_options.maxWidth, roomW,
                            m_options.fill ? m_options.maxWidth : std::max(m_content->sizeHint().width(), 280)});
    int h = m_options.maxHeight;
    if (!m_options.fill) {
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
    const qreal s = 0.96 + 0.04 * std::clamp(shown, 0.0, 1.0);
    m_effect->setTransform(QTransform::fromScale(s, s));
    m_effect->setOpacity(std::clamp(shown, 0.0, 1.0));
}

} // namespace zelmo
