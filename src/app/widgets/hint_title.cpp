/*
 * Stacks a row's title over an explanation that slides open and shut. The open state is not kept
 * here: a tap toggles the id in the look's HintBus, its openChanged leads to follow(), and the
 * animation's value, from 0 to 1, then drives both the layout and the reported height. The bus is
 * found through the widget's ancestors, so connecting to it waits for the first show.
 */
#include "widgets/hint_title.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/hint_bus.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QMouseEvent>

#include <cmath>

namespace zelmo {

namespace {

constexpr int gap = 3;

} // namespace

HintTitle::HintTitle(const QString &title, const QString &hintId, const QString &explanation, bool tapToggles,
                     QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(title, TextRole::BodyLarge, Ink::OnSurface, this)),
      m_explanation(new TextView(explanation, TextRole::BodySmall, Ink::OnSurface, this)),
      m_id(hintId),
      m_tapToggles(tapToggles),
      m_open(new Animation(this, Curves::easeOut()))
{
    m_explanation->setOpacity(0.85);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Each step moves the texts and tells the parent layout that heightForWidth() has changed;
    // without the second call the row would not grow.
    connect(m_open, &Animation::valueChanged, this, [this] {
        arrange();
        updateGeometry();
    });
    if (tapToggles)
        setCursor(Qt::PointingHandCursor);
}

bool HintTitle::isExplanationOpen() const
{
    return Look::of(this).hints().isOpen(m_id);
}

void HintTitle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times but must connect once. The first state is set without
    // animation.
    if (!m_connected) {
        m_connected = true;
        connect(&Look::of(this).hints(), &HintBus::openChanged, this, &HintTitle::follow);
        m_open->jumpTo(isExplanationOpen() ? 1 : 0);
    }
}

void HintTitle::follow()
{
    m_open->animateTo(isExplanationOpen() ? 1 : 0, Look::of(this).motion().ms(openMs));
}

int HintTitle::openHeight(int width) const
{
    return gap + m_explanation->heightForWidth(std::max(width, 1));
}

int HintTitle::explanationHeight() const
{
    return int(std::lround(openHeight(width()) * std::clamp(m_open->value(), 0.0, 1.0)));
}

int HintTitle::heightForWidth(int width) const
{
    const int open = int(std::lround(openHeight(width) * std::clamp(m_open->value(), 0.0, 1.0)));
    return m_title->heightForWidth(std::max(width, 1)) + open;
}

QSize HintTitle::sizeHint() const
{
    const QSize title = m_title->sizeHint();
    return QSize(title.width(), heightForWidth(std::max(width(), title.width())));
}

QSize HintTitle::minimumSizeHint() const
{
    return QSize(0, heightForWidth(std::max(width(), 1)));
}

void HintTitle::arrange()
{
    // With a title 24 high, an open height of 20 and the animation at 0.5, 10 is shown: the
    // explanation starts at 27 and is 7 high. The first 3 shown are all gap, so the text still has
    // height 0 there.
    const int titleHeight = m_title->heightForWidth(std::max(width(), 1));
    m_title->setGeometry(0, 0, width(), titleHeight);
    const int shown = explanationHeight();
    m_explanation->setVisible(shown > 0);
    // Anchored at the top left: the area opens downwards, clipping the text.
    m_explanation->setGeometry(0, titleHeight + gap, width(), std::max(0, shown - gap));
}

void HintTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void HintTitle::mousePressEvent(QMouseEvent *event)
{
    // An accepted press makes this widget receive the release. Otherwise the press goes on to the
    // parent, so a tappable row can take the tap.
    if (m_tapToggles)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void HintTitle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tapToggles || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    Look::of(this).hints().toggle(m_id);
}

bool HintTitle::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        arrange();
    return QWidget::event(event);
}

} // namespace zelmo
