#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace zelmo {

class UiClock;

// A pending one-shot callback on a UiClock; dropping the handle cancels it.
class UiDeadline {
public:
    ~UiDeadline();
    UiDeadline(const UiDeadline &) = delete;
    UiDeadline &operator=(const UiDeadline &) = delete;

    void cancel();
    bool isPending() const;

private:
    friend class UiClock;
    UiDeadline(UiClock *clock, int id) : m_clock(clock), m_id(id) {}
    QPointer<UiClock> m_clock;
    int m_id;
};

// The time that animations and the UI's own time-outs run on: frames while an
// animation runs, and one-shot deadlines. The system clock runs on real time;
// the manual one moves only when a test or the screenshot tool steps it.
class UiClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UiClock() override;

    virtual qint64 nowMs() const = 0;

    // Frames are ticked while at least one holder wants them.
    void wantFrames(const QObject *holder);
    void releaseFrames(const QObject *holder);
    bool isTicking() const { return !m_holders.isEmpty(); }

    // Calls fn after ms (also for 0: from the event loop) unless the
    // context is gone or the handle was dropped.
    [[nodiscard]] std::unique_ptr<UiDeadline> after(int ms, QObject *context, std::function<void()> fn);

    static UiClock &system();

Q_SIGNALS:
    void frame(qint64 nowMs);

protected:
    struct Pending {
        int id;
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    virtual void framesWanted(bool on) = 0;
    virtual void scheduled(const Pending &pending) = 0;
    // After a deadline was dropped before its time.
    virtual void cancelled() {}
    // Runs and forgets the deadline with this id.
    void fire(int id);
    QList<Pending> m_pending;

private:
    friend class UiDeadline;
    void cancel(int id);
    QList<const QObject *> m_holders;
    int m_nextId = 1;
};

// One timer, armed for the earliest pending deadline only: a dropped
// deadline wakes nothing.
class SystemUiClock : public UiClock {
    Q_OBJECT
public:
    explicit SystemUiClock(QObject *parent = nullptr);
    qint64 nowMs() const override { return m_elapsed.elapsed(); }

protected:
    void framesWanted(bool on) override;
    void scheduled(const Pending &pending) override;
    void cancelled() override;
    void timerEvent(QTimerEvent *event) override;

private:
    void arm();

    QElapsedTimer m_elapsed;
    QTimer m_frames;
    QBasicTimer m_next;
};

// A clock that moves only by advance(): frames are ticked every 16 ms of
// the advance and deadlines fire in time order on the way.
class ManualUiClock : public UiClock {
    Q_OBJECT
public:
    using UiClock::UiClock;
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms);

protected:
    void framesWanted(bool) override {}
    void scheduled(const Pending &) override {}

private:
    qint64 m_now = 0;
};

} // namespace zelmo
