/*
 * Shows message bars one at a time at the bottom of the navigator and tells each message how its
 * bar ended. show() presents a message or queues it, present() builds the bar and starts its
 * timer, and action, swipe and timeout all end in close(). close() empties the slot before it
 * calls out, then lets showNext() take the next message from the queue.
 */
#include "widgets/message_host.h"

#include "core/error_text.h"
#include "widgets/accessible.h"
#include "widgets/effect_layer.h"
#include "widgets/look.h"
#include "widgets/message_bar.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/ui_clock.h"

namespace zelmo {

MessageHost::MessageHost(Navigator *navigator) : QObject(navigator), m_navigator(navigator) {}

MessageHost::~MessageHost()
{
    // A bar that goes with its window counts as hidden, so an undo offer is
    // settled rather than forgotten.
    m_queue.clear();
    close(MessageCloseReason::Hide);
}

MessageHost *MessageHost::of(const QWidget *widget)
{
    Navigator *navigator = Navigator::of(widget);
    return navigator ? navigator->messages() : nullptr;
}

void MessageHost::showFailure(const QWidget *near, const QString &what, std::exception_ptr error)
{
    MessageHost *host = of(near);
    if (!host)
        return;
    const QString why = errorText(error);
    BarMessage message;
    message.overOverlays = true;
    // "Could not save" with the error text "disk full" reads "Could not save: disk full."; without
    // an error text it reads "Could not save."
    message.text = why.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + why + QLatin1Char('.');
    host->show(std::move(message));
}

void MessageHost::show(BarMessage message)
{
    if (m_bar) {
        m_queue.append(std::move(message));
        return;
    }
    present(std::move(message));
}

void MessageHost::replace(BarMessage message)
{
    // Remove does not start the next queued message, so the slot is free for the new bar.
    close(MessageCloseReason::Remove);
    // The queue keeps waiting behind the new bar.
    present(std::move(message));
}

void MessageHost::close(MessageCloseReason reason)
{
    if (!m_bar)
        return;
    m_timer.reset();
    MessageBar *bar = m_bar;
    // The slot and the message are cleared before onClosed runs, so a callback that calls show()
    // finds the host free. The bar is deleted later because this may be running inside one of its
    // own signals.
    m_bar = nullptr;
    bar->hide();
    bar->deleteLater();
    BarMessage message = std::move(m_message);
    m_message = BarMessage();
    if (message.onClosed)
        message.onClosed(reason);
    Q_EMIT currentChanged();
    if (reason != MessageCloseReason::Remove && reason != MessageCloseReason::Hide)
        showNext();
    else if (reason == MessageCloseReason::Hide && !m_queue.isEmpty())
        showNext();
}

void MessageHost::showNext()
{
    // A callback or a listener of currentChanged() may have filled the slot already.
    if (m_bar || m_queue.isEmpty())
        return;
    present(m_queue.takeFirst());
}

void MessageHost::present(BarMessage message)
{
    QWidget *leading = message.leading ? message.leading() : nullptr;
    auto *bar = new MessageBar(message.text, message.actionLabel, leading, m_navigator);
    if (leading)
        leading->setParent(bar);
    m_bar = bar;
    m_message = std::move(message);
    connect(bar, &MessageBar::actionTriggered, this, [this, bar] {
        // A closed bar lives on until its deferred deletion, so each handler checks that its bar
        // is still the current one and cannot close a successor.
        if (m_bar != bar)
            return;
        // onAction runs before onClosed, while the message is still in place.
        if (m_message.onAction)
            m_message.onAction();
        close(MessageCloseReason::Action);
    });
    connect(bar, &MessageBar::swiped, this, [this, bar] {
        if (m_bar == bar)
            close(MessageCloseReason::Swipe);
    });
    relayout();
    bar->show();
    raiseBar();
    // Each raise() puts a widget on top, so the order of calls is the stacking: bar, then overlays
    // unless the message goes over them, then effects, then the cover.
    if (!m_message.overOverlays) {
        for (Overlay *overlay : m_navigator->overlays())
            overlay->raise();
    }
    m_navigator->effects()->raise();
    if (QWidget *cover = m_navigator->cover())
        cover->raise();
    // Read out at once, wherever the focus is.
    Accessible::announce(bar);
    m_timer = Look::of(m_navigator).clock().after(m_message.durationMs, bar, [this, bar] {
        if (m_bar == bar)
            close(MessageCloseReason::Timeout);
    });
    Q_EMIT currentChanged();
}

bool MessageHost::owns(const QWidget *layer) const
{
    // Without the null check, a null layer would match whenever no bar is showing.
    return layer && layer == m_bar;
}

void MessageHost::raiseBar()
{
    if (m_bar)
        m_bar->raise();
}

void MessageHost::relayout()
{
    if (!m_bar)
        return;
    // A navigator 800 wide gives a bar of 560 at x = 120; one 400 wide gives 368 at x = 16. The
    // bottom gap is 16 in both.
    const int w = std::min(m_navigator->width() - 32, 560);
    const int h = m_bar->preferredHeight();
    m_bar->setGeometry((m_navigator->width() - w) / 2, m_navigator->height() - h - 16, w, h);
}

} // namespace zelmo
