/*
 * Hangs a card with the given content from a control and fades it in. On each place() the
 * control's rectangle is mapped into the overlay as m_anchor, cardRect() works out the card from
 * that anchor, and the effect then gets its shift and opacity. paintUnder() draws the shadow and
 * edge around the geometry place() has set. Keys move the focus within the card or click the
 * focused button, and the rest go to Overlay.
 */
#include "widgets/menu_overlay.h"

#include "core/squircle.h"
#include "widgets/dialog_card.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/transform_effect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmo {

MenuOverlay::MenuOverlay(QWidget *content, const QWidget *from, const QRect &at, QWidget *parent)
    : Overlay(parent),
      m_card(new DialogCard(false, this)),
      m_content(content),
      m_effect(new TransformEffect(m_card)),
      m_from(from),
      m_at(at)
{
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of the card, so m_content lives no longer than the card
    // does.
    layout->addWidget(content);
    m_effect->setClip(m_card->radius());
}

QCoro::Task<QVariant> MenuOverlay::dropFrom(const QWidget *from, QWidget *content, QRect at)
{
    return Navigator::overlayFrom(from, new MenuOverlay(content, from, at));
}

QWidget *MenuOverlay::card() const
{
    return m_card;
}

// Reads m_anchor, so place() must refresh that first. The room inside the margins beats minWidth:
// content that asks for 150 gets 200, but in an overlay 180 wide it gets 180 - 16 = 164.
QRect MenuOverlay::cardRect() const
{
    const int roomW = std::max(0, width() - 2 * margin);
    const int w = std::min(std::clamp(m_content->sizeHint().width(), minWidth, maxWidth), roomW);
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
    h = std::min(h, std::max(0, height() - 2 * margin));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right() is the last pixel inside, hence the + 1 to line up the end edges. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const int x = std::clamp(rtl ? m_anchor.left() : m_anchor.right() + 1 - w, margin,
                             std::max(margin, width() - margin - w));
    int y = m_anchor.bottom() + 1 + gap;
    // No room below: above the control, else as low as it fits.
    if (y + h > height() - margin)
        y = m_anchor.top() - gap - h >= margin ? m_anchor.top() - gap - h : std::max(margin, height() - margin - h);
    return QRect(x, y, w, h);
}

QRect MenuOverlay::contentRect() const
{
    return m_card->geometry();
}

void MenuOverlay::place(qreal shown)
{
    // When the control is gone or sits in another window, the last anchor stays, so the card keeps
    // its place.
    if (m_from && window() == m_from->window()) {
        const QRect part = m_at.isEmpty() ? m_from->rect() : m_at;
        m_anchor = QRect(mapFrom(window(), m_from->mapTo(window(), part.topLeft())), part.size());
    }
    m_card->setGeometry(cardRect());
    // It drops a little as it fades in.
    const qreal s = std::clamp(shown, 0.0, 1.0);
    // A card above the control starts 6 pixels low and rises; one below starts 6 high and drops.
    // At s = 0.5 the shift is 3 pixels.
    const bool above = m_card->geometry().bottom() < m_anchor.top();
    m_effect->setTransform(QTransform::fromTranslate(0, (above ? 6 : -6) * (1 - s)));
    m_effect->setOpacity(s);
}

void MenuOverlay::paintUnder(QPainter &painter)
{
    if (m_card->isHidden())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(m_card->geometry());
    const qreal radius = m_card->radius();
    // A soft shadow and a hairline keep the card apart from what it covers,
    // light or dark.
    const qreal shown = std::clamp(this->shown(), 0.0, 1.0);
    // Four faint layers, each a pixel wider and all moved 2 down, add up to a soft edge: the
    // widest reaches 2 pixels above the card and 6 below it.
    for (int i = 1; i <= 4; ++i) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(float(0.05 * shown));
        painter.fillPath(Squircle::path(card.adjusted(-i, -i + 2, i, i + 2), radius + i), shadow);
    }
    QColor edge = Look::of(this).ios().separator;
    edge.setAlphaF(float(edge.alphaF() * shown));
    painter.fillPath(Squircle::path(card.adjusted(-1, -1, 1, 1), radius + 1), edge);
    if (!m_effect->isDrawnApart())
        painter.fillPath(Squircle::path(card, radius), m_card->colour());
}

void MenuOverlay::focusEnd(bool last)
{
    QWidget *found = nullptr;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to this
    // overlay and skips widgets outside it. For the last one it runs the full ring and keeps the
    // latest match.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            found = w;
            if (!last)
                break;
        }
    }
    if (found)
        found->setFocus(last ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void MenuOverlay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Home:
        focusEnd(false);
        return;
    case Qt::Key_End:
        focusEnd(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the action with the focus, as Space does.
        if (auto *action = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            action && isAncestorOf(action) && !event->isAutoRepeat()) {
            action->click();
            return;
        }
        // Without a focused button inside the menu, or while the key is held and repeats, Enter is
        // handled by Overlay.
        break;
    default:
        break;
    }
    Overlay::keyPressEvent(event);
}

} // namespace zelmo
