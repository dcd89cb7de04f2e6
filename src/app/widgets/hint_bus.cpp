/*
 * Holds at most one open id; each opening replaces the timer that will close it.
 */
#include "widgets/hint_bus.h"

#include "widgets/ui_clock.h"

namespace zelmo {

HintBus::HintBus(UiClock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

// Defined here because unique_ptr needs the complete UiDeadline.
HintBus::~HintBus() = default;

bool HintBus::hasTimer() const
{
    return m_closeTimer && m_closeTimer->isPending();
}

void HintBus::toggle(const QString &id)
{
    m_closeTimer.reset();
    if (m_open == id) {
        setOpen(QString());
        return;
    }
    setOpen(id);
    m_closeTimer = m_clock.after(closeAfterMs, this, [this, id] {
        // The check keeps a timer for an earlier id from closing a newer one.
        if (m_open == id)
            setOpen(QString());
    });
}

void HintBus::setOpen(const QString &id)
{
    if (m_open == id)
        return;
    m_open = id;
    Q_EMIT openChanged(id);
}

} // namespace zelmo
