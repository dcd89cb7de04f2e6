#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zelmo {

// Runs one asynchronous job at a time. A call made while the job runs asks
// for one more run after it (any number of such calls share that run) and
// completes with the outcome of that run: a waiter never hears of success
// when the run it waited for failed, and a failure never cancels the run
// asked for meanwhile. The first call drives every run and completes with
// the outcome of its own.
class CoalescedRun : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QCoro::Task<>()>;

    explicit CoalescedRun(Job job, QObject *parent = nullptr);
    ~CoalescedRun() override;

    QCoro::Task<> run();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // After each run, also a failed one.
    void ended();

private:
    struct Round;
    struct RoundEnd;

    QCoro::Task<> drive();
    QCoro::Task<> runRound(std::shared_ptr<Round> round);
    static QCoro::Task<> waitFor(std::shared_ptr<Round> round);

    Job m_job;
    bool m_running = false;
    // The run asked for while one runs; it starts when that one ends.
    std::shared_ptr<Round> m_next;
};

} // namespace zelmo
