/*
 * Checks that one call of drainEvents carries a chain of deferred work to its end, where deleting
 * an object completes a result that resumes one coroutine, which in turn resumes another.
 */
#include "core/completion.h"
#include "core/drain_events.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Completes its result when it goes, as an overlay does.
class Closing : public QObject {
public:
    explicit Closing(Completion<int> result) : m_result(std::move(result)) {}
    ~Closing() override { m_result.complete(7); }

private:
    Completion<int> m_result;
};

QCoro::Task<> relay(Completion<int> from, Completion<int> to)
{
    const int value = co_await from;
    to.complete(value + 1);
}

QCoro::Task<> record(Completion<int> from, int *seen)
{
    *seen = co_await from;
}

} // namespace

TEST(DrainEvents, DeliversDeferredDeletionsAndTheResumptionsTheyQueueInTurn)
{
    Completion<int> first;
    Completion<int> second;
    int seen = 0;
    QCoro::Task<> relaying = relay(first, second);
    QCoro::Task<> recording = record(second, &seen);
    (new Closing(first))->deleteLater();

    // The deletion completes first with 7, relay wakes and completes second with 8, and record
    // stores that 8. Stopping after the first step would leave seen at 0.
    drainEvents();
    EXPECT_EQ(seen, 8);
    EXPECT_TRUE(relaying.isReady());
    EXPECT_TRUE(recording.isReady());
}

} // namespace zelmo
