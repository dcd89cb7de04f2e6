#pragma once

#include "google/net_timer.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

namespace zelmo {

// Google's timers under the test's hand: pauses are noted and pass at once,
// time-outs and waits fire only when the test advances the time.
class ManualNetTimer : public NetTimer {
public:
    void after(int ms, QObject *context, std::function<void()> fire) override
    {
        asked << ms;
        m_pending.push_back({m_now + ms, QPointer<QObject>(context), std::move(fire)});
    }
    QCoro::Task<> pause(int ms) override
    {
        pauses << ms;
        co_return;
    }

    // Moves the time on and fires what fell due, for contexts still there.
    void advance(qint64 ms)
    {
        m_now += ms;
        std::vector<Pending> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->at <= m_now) {
                due.push_back(std::move(*it));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (Pending &one : due)
            if (one.context)
                one.fire();
    }
    // The waits still pending whose context is alive.
    int pending() const
    {
        int n = 0;
        for (const Pending &one : m_pending)
            n += one.context ? 1 : 0;
        return n;
    }

    QList<int> asked;
    QList<int> pauses;

private:
    struct Pending {
        qint64 at;
        QPointer<QObject> context;
        std::function<void()> fire;
    };
    qint64 m_now = 0;
    std::vector<Pending> m_pending;
};

} // namespace zelmo
