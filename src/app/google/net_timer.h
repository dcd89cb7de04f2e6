#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

// The timers of Google calls (time-outs, pauses, the sign-in's wait), so
// that tests can fire them at once or when they choose.
class NetTimer {
public:
    virtual ~NetTimer() = default;

    // Calls fire once ms have passed, unless context is gone by then.
    virtual void after(int ms, QObject *context, std::function<void()> fire);

    // Completes after ms.
    virtual QCoro::Task<> pause(int ms);

    static NetTimer &system();
};

// The time one try of a call may take. Requests of the try end as
// TryTimedOut once it is up.
class NetTry : public QObject {
    Q_OBJECT
public:
    NetTry(NetTimer &timer, int timeoutMs, int number = 1);

    int number() const { return m_number; }
    bool expired() const { return m_expired; }

Q_SIGNALS:
    void ranOut();

private:
    int m_number;
    bool m_expired = false;
};

} // namespace zelmo
