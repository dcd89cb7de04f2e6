/*
 * Holds back an entrance animation until enough of the widget is inside its window. Showing,
 * moving, resizing, scrolling and a changed look all lead to scheduleLook(), which folds them into
 * one delayed look(); that measures the visible part and starts the animation. The set of played
 * ids comes from Look, so widgets with the same id share it. A new parent needs follow() again,
 * because the scroll bars listened to belong to the nearest scroll area above.
 */
#include "widgets/play_on_view.h"

#include "widgets/animation.h"
#include "widgets/look.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

PlayOnView::PlayOnView(const QString &id, int durationMs, qreal fraction, Builder builder, QWidget *parent)
    : QWidget(parent), m_id(id), m_duration(durationMs), m_fraction(fraction), m_animation(new Animation(this))
{
    m_animation->jumpTo(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *content = builder(m_animation);
    // The content repaints on its own as the animation runs.
    content->setAttribute(Qt::WA_OpaquePaintEvent, false);
    layout->addWidget(content);
}

PlayOnView::~PlayOnView() = default;

qreal PlayOnView::visibleHeight(qreal top, qreal h, qreal windowHeight)
{
    // Both edges are clamped to the window, so a box wholly outside gives 0. Top 700, height 200,
    // window 800: 800 - 700 = 100.
    return std::clamp(top + h, 0.0, windowHeight) - std::clamp(top, 0.0, windowHeight);
}

bool PlayOnView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        // Played already in this run (the set lives with the window's look):
        // at its end at once.
        if (!m_animation->isRunning() && Look::of(this).played().contains(m_id))
            m_animation->jumpTo(1);
        follow();
        scheduleLook();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        scheduleLook();
        break;
    default:
        if (event->type() == Look::changeEvent())
            scheduleLook();
        break;
    }
    return QWidget::event(event);
}

void PlayOnView::follow()
{
    QAbstractScrollArea *nearest = nullptr;
    for (QWidget *w = parentWidget(); w && !nearest; w = w->parentWidget())
        nearest = qobject_cast<QAbstractScrollArea *>(w);
    if (nearest == m_scroll)
        return;
    // Null if the old area was destroyed; its scroll bars and their connections went with it.
    if (m_scroll) {
        disconnect(m_scroll->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(m_scroll->horizontalScrollBar(), nullptr, this, nullptr);
    }
    m_scroll = nearest;
    if (m_scroll) {
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PlayOnView::scheduleLook);
        connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PlayOnView::scheduleLook);
    }
}

void PlayOnView::scheduleLook()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // After the frame that the change brings (posted events run first).
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        look();
    });
}

void PlayOnView::look()
{
    ++m_looks;
    Look &lk = Look::of(this);
    if (!isVisible() || lk.played().contains(m_id))
        return;
    if (lk.motion().isOff()) {
        m_animation->jumpTo(1);
        return;
    }
    // A height of 0 would pass the test below as 0 >= 0 and use up the id before anything can be
    // seen.
    if (height() <= 0)
        return;
    const qreal top = mapTo(window(), QPoint(0, 0)).y();
    const qreal visible = visibleHeight(top, height(), window()->height());
    if (visible >= height() * m_fraction) {
        // Entered before the start, so later looks for this id return early.
        lk.played().insert(m_id);
        m_animation->start(0, 1, m_duration);
    }
}

} // namespace zelmo
