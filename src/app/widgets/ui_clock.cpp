/*
 * Keeps one-shot deadlines and frame holders in UiClock and leaves to two subclasses how time
 * passes. after() appends an entry and reports it through scheduled(); the subclass later calls
 * fire() with its id, and a handle cancels by the same id. SystemUiClock follows a QElapsedTimer
 * and Qt timers, while ManualUiClock steps its own counter in advance(). Frames are switched on by
 * the first holder and off when the last one leaves.
 */
#include "widgets/ui_clock.h"

#include <QTimerEvent>

#include <algorithm>

namespace zelmo {

UiDeadline::~UiDeadline()
{
    cancel();
}

void UiDeadline::cancel()
{
    // The QPointer is null once the clock is destroyed, so a handle may outlive it. After the
    // deadline has fired its id is no longer in the list, and cancelling changes nothing.
    if (m_clock)
        m_clock->cancel(m_id);
    m_clock = nullptr;
}

bool UiDeadline::isPending() const
{
    if (!m_clock)
        return false;
    return std::any_of(m_clock->m_pending.cbegin(), m_clock->m_pending.cend(),
                       [this](const UiClock::Pending &p) { return p.id == m_id; });
}

UiClock::~UiClock() = default;

void UiClock::wantFrames(const QObject *holder)
{
    // A holder counts once however often it asks, so one release is enough to let go.
    if (m_holders.contains(holder))
        return;
    m_holders.append(holder);
    if (m_holders.size() == 1)
        framesWanted(true);
}

void UiClock::releaseFrames(const QObject *holder)
{
    if (!m_holders.removeOne(holder))
        return;
    if (m_holders.isEmpty())
        framesWanted(false);
}

std::unique_ptr<UiDeadline> UiClock::after(int ms, QObject *context, std::function<void()> fn)
{
    const int id = m_nextId++;
    // A negative delay counts as 0, so no deadline is due before the moment it was made.
    m_pending.append(Pending{id, nowMs() + std::max(ms, 0), context, std::move(fn)});
    scheduled(m_pending.constLast());
    return std::unique_ptr<UiDeadline>(new UiDeadline(this, id));
}

void UiClock::cancel(int id)
{
    if (m_pending.removeIf([id](const Pending &p) { return p.id == id; }) > 0)
        cancelled();
}

void UiClock::fire(int id)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending &p) { return p.id == id; });
    if (it == m_pending.end())
        return;
    // The entry leaves the list before its function runs, because that function may add or cancel
    // deadlines and so invalidate the iterator.
    Pending pending = std::move(*it);
    m_pending.erase(it);
    if (pending.context && pending.fn)
        pending.fn();
}

UiClock &UiClock::system()
{
    // Created on first use and never deleted, so no destructor runs for it during static
    // destruction.
    static SystemUiClock *clock = new SystemUiClock;
    return *clock;
}

SystemUiClock::SystemUiClock(QObject *parent) : UiClock(parent)
{
    m_elapsed.start();
    m_frames.setInterval(16);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] { Q_EMIT frame(nowMs()); });
}

void SystemUiClock::framesWanted(bool on)
{
    if (on)
        m_frames.start();
    else
        m_frames.stop();
}

void SystemUiClock::scheduled(const Pending &)
{
    arm();
}

void SystemUiClock::cancelled()
{
    arm();
}

void SystemUiClock::arm()
{
    const auto next = std::min_element(m_pending.cbegin(), m_pending.cend(),
                                       [](const Pending &a, const Pending &b) { return a.due < b.due; });
    if (next == m_pending.cend()) {
        m_next.stop();
        return;
    }
    // An overdue deadline gets a wait of 0 and still fires from the event loop, not from inside
    // after().
    m_next.start(int(std::max<qint64>(0, next->due - nowMs())), Qt::PreciseTimer, this);
}

void SystemUiClock::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_next.timerId()) {
        UiClock::timerEvent(event);
        return;
    }
    // A QBasicTimer repeats until it is stopped; arm() starts it again for what is left.
    m_next.stop();
    // What is due fires in time order; a deadline an earlier one drops or
    // adds is seen as it stands then.
    const qint64 now = nowMs();
    // The ids are copied first because fire() changes m_pending. Pairs sort by time and then by
    // id, so deadlines due together fire in the order they were made.
    QList<std::pair<qint64, int>> due;
    for (const Pending &p : std::as_const(m_pending))
        if (p.due <= now)
            due.append({p.due, p.id});
    std::sort(due.begin(), due.end());
    for (const auto &[at, id] : due)
        fire(id);
    arm();
}

void ManualUiClock::advance(qint64 ms)
{
    const qint64 end = m_now + std::max<qint64>(ms, 0);
    while (true) {
        // The earliest deadline due by the next step fires first, at its time.
        const qint64 step = std::min(end, m_now + 16);
        // For example, advance(40) from 0 with a deadline at 20 ticks a frame at 16, fires the
        // deadline at 20, then ticks at 36 and 40.
        const auto next = std::min_element(m_pending.cbegin(), m_pending.cend(),
                                           [](const Pending &a, const Pending &b) { return a.due < b.due; });
        if (next != m_pending.cend() && next->due <= step) {
            m_now = std::max(m_now, next->due);
            fire(next->id);
            continue;
        }
        m_now = step;
        if (isTicking())
            Q_EMIT frame(m_now);
        if (m_now >= end)
            break;
    }
}

} // namespace zelmo
