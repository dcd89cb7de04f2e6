/*
 * Turns the movements of a frame's vertical scroll bars into one folded or unfolded state for the
 * buttons inside the frame. Each bar found is watched with its last value and direction, and a
 * change of direction or a return to the top sets the shared state, which is signalled only when
 * it changes. With several lists in a frame, the one that moved last decides.
 */
#include "widgets/add_button_scope.h"

#include "widgets/add_button.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace zelmo {

AddButtonScope::AddButtonScope(QWidget *frame) : QObject(frame), m_frame(frame)
{
    frame->installEventFilter(this);
    findLists();
    // The base constructor has already made the scope a child of the frame, so of() finds it when
    // the buttons look it up here.
    tellButtons();
}

AddButtonScope::~AddButtonScope() = default;

AddButtonScope *AddButtonScope::of(const QWidget *widget)
{
    // Starts at the parent, so a scope on the widget itself is not considered.
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *scope = w->findChild<AddButtonScope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

void AddButtonScope::tellButtons()
{
    for (AddButton *button : m_frame->findChildren<AddButton *>())
        button->attachScope();
}

bool AddButtonScope::eventFilter(QObject *watched, QEvent *event)
{
    // Lists built after the scope are found when the frame shows.
    if (watched == m_frame && event->type() == QEvent::Show)
        findLists();
    return QObject::eventFilter(watched, event);
}

void AddButtonScope::findLists()
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_frame)) {
        watch(area);
        return;
    }
    for (QAbstractScrollArea *area : m_frame->findChildren<QAbstractScrollArea *>()) {
        // A scroll area with another one between it and the frame is skipped.
        bool nested = false;
        for (QWidget *w = area->parentWidget(); w && w != m_frame; w = w->parentWidget())
            nested = nested || qobject_cast<QAbstractScrollArea *>(w);
        if (!nested)
            watch(area);
    }
}

void AddButtonScope::watch(QAbstractScrollArea *area)
{
    QScrollBar *bar = area->verticalScrollBar();
    // findLists() runs at every show of the frame; without this check a bar would be connected
    // again each time.
    const bool known = std::any_of(m_watches.begin(), m_watches.end(), [bar](const Watch &w) { return w.bar == bar; });
    if (known)
        return;
    // Starting from the present value keeps a list that is already scrolled from counting as
    // moved.
    m_watches.push_back({bar, bar->value(), 0});
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { onScroll(bar); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] { onRange(bar); });
}

void AddButtonScope::onScroll(QScrollBar *bar)
{
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [bar](const Watch &w) { return w.bar == bar; });
    if (it == m_watches.end())
        return;
    const int value = bar->value();
    // Going 0, 40, 90, 70: 40 sets direction 1 and folds, 90 keeps the direction and does nothing,
    // 70 turns it to -1 and unfolds.
    const int direction = value > it->last ? 1 : value < it->last ? -1 : 0;
    it->last = value;
    if (direction != 0 && direction != it->direction) {
        it->direction = direction;
        // Toward the end folds, but only a list longer than its view.
        setCollapsed(direction > 0 && bar->maximum() > bar->minimum());
    }
    if (value <= bar->minimum()) {
        it->direction = 0;
        setCollapsed(false);
    }
}

void AddButtonScope::onRange(QScrollBar *bar)
{
    // A range can change without the value moving, in which case onScroll() is not called.
    if (bar->value() <= bar->minimum())
        setCollapsed(false);
}

void AddButtonScope::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    Q_EMIT collapsedChanged(collapsed);
}

} // namespace zelmo
