/*
 * Checks the UI clock against real time: deadlines fire in order of their due time, cancelled ones
 * cost no wake-up, and no timer stays registered when nothing is pending. A deadline lives as long
 * as the handle that after() returns, so each test keeps its handles in variables and drops them
 * on purpose. Waits that expect something end early, with 2000 ms as the limit.
 */
#include "widgets/ui_clock.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelmo {

namespace {

bool hasTimers(const QObject &object)
{
    // Asks the event dispatcher of the calling thread, so an application must exist. The call
    // takes a non-const pointer, hence the cast; the object is not changed.
    return !QAbstractEventDispatcher::instance()->registeredTimers(const_cast<QObject *>(&object)).isEmpty();
}

// Counts the timer events the UI thread delivers to any object.
struct TimerEvents : QObject {
    int count = 0;
    TimerEvents() { qApp->installEventFilter(this); }
    ~TimerEvents() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Timer ? 1 : 0;
        // False lets the event go on to its receiver; the filter only counts.
        return false;
    }
};

} // namespace

TEST(SystemUiClock, DeadlinesFireInTimeOrderAndLeaveNoTimerBehind)
{
    SystemUiClock clock;
    QObject context;
    std::vector<int> fired;
    // Declared outside the callback, because a handle local to it would cancel the new deadline on
    // return.
    std::unique_ptr<UiDeadline> more;
    const auto late = clock.after(40, &context, [&fired] { fired.push_back(40); });
    const auto early = clock.after(5, &context, [&fired] { fired.push_back(5); });
    const auto middle = clock.after(20, &context, [&fired, &clock, &context, &more] {
        fired.push_back(20);
        // Added from inside a deadline: fires too.
        more = clock.after(0, &context, [&fired] { fired.push_back(0); });
    });
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired.size() == 4; }, 2000));
    // Due time decides, not the order of creation (40, 5, 20). The one of 0 ms is added at about
    // 20 ms, so it comes before 40.
    EXPECT_EQ(fired, (std::vector<int>{5, 20, 0, 40}));
    EXPECT_FALSE(hasTimers(clock));
}

TEST(SystemUiClock, ADroppedDeadlineWakesNothing)
{
    SystemUiClock clock;
    QObject context;
    bool fired = false;
    auto first = clock.after(10, &context, [&fired] { fired = true; });
    const auto second = clock.after(20, &context, [&fired] { fired = true; });
    // The two ways to call a deadline off: destroying its handle, or cancelling while keeping it.
    first.reset();
    second->cancel();
    EXPECT_FALSE(second->isPending());
    TimerEvents events;
    QTest::qWait(60);
    EXPECT_EQ(events.count, 0);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(hasTimers(clock));
}

TEST(SystemUiClock, TheDeadlineLeftStillFires)
{
    SystemUiClock clock;
    QObject context;
    bool fired = false;
    auto dropped = clock.after(5, &context, [] { ADD_FAILURE() << "a dropped deadline ran"; });
    const auto kept = clock.after(15, &context, [&fired] { fired = true; });
    // The dropped deadline was the earlier one, so the clock must still wake for the one behind
    // it.
    dropped.reset();
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 2000));
}

TEST(SystemUiClock, ADeadlineWhoseContextIsGoneDoesNotRun)
{
    SystemUiClock clock;
    auto context = std::make_unique<QObject>();
    bool fired = false;
    // The handle is kept to the end, so only the loss of the context can stop the callback.
    const auto deadline = clock.after(1, context.get(), [&fired] { fired = true; });
    context.reset();
    EXPECT_TRUE(QTest::qWaitFor([&clock] { return !hasTimers(clock); }, 2000));
    EXPECT_FALSE(fired);
}

} // namespace zelmo
