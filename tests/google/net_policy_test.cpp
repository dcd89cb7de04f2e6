/*
 * Checks the length of retry pauses, the time-outs of uploads and the loop that repeats a failed
 * call. A scripted call, or one that never answers, goes to NetPolicy::run with a timer under the
 * test's hand. The test then reads how often the call ran, which pauses were noted and what came
 * out in the end.
 */
#include "core/completion.h"
#include "google/net_policy.h"
#include "manual_net_timer.h"
#include "support/run_task.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

// Fails with the errors in turn, then gives 42.
struct Script {
    std::vector<std::function<void()>> failures;
    int calls = 0;

    QCoro::Task<int> once(NetTry &)
    {
        // Counted before the failure is thrown, so calls includes the failed tries. Each entry has
        // to throw, or that try would already give 42.
        const int at = calls++;
        if (at < int(failures.size()))
            failures[at]();
        co_return 42;
    }
};

// Never answers: ends only when its try runs out.
QCoro::Task<int> hang(NetTry &attempt, int *calls)
{
    ++*calls;
    Completion<bool> ranOut;
    // Connected before the wait begins, so a time-out cannot slip by unseen. TryTimedOut then
    // tells the policy that this try ran out.
    QObject::connect(&attempt, &NetTry::ranOut, [ranOut]() mutable { ranOut.complete(true); });
    co_await ranOut;
    throw TryTimedOut();
}

void throwBusy()
{
    throw GoogleBusy();
}
void throwOffline()
{
    throw GoogleOffline();
}

} // namespace

TEST(NetPolicyTest, PausesGrowWithinTheirBoundsAndUploadTimeOutsGrowWithSize)
{
    const std::pair<int, int> bounds[] = {{500, 1000}, {1000, 2000}, {2000, 4000}, {4000, 8000}, {8000, 16000}};
    for (int n = 1; n <= 6; ++n) {
        // From the fifth try on the bounds stay at 8000 to 16000, so n = 6 uses the same pair as n
        // = 5.
        const auto [low, high] = bounds[std::min(n, 5) - 1];
        // The pause may vary within its bounds, so one sample would prove little.
        for (int i = 0; i < 200; ++i) {
            const int pause = NetPolicy::pauseBefore(n);
            ASSERT_GE(pause, low) << "after try " << n;
            ASSERT_LE(pause, high) << "after try " << n;
        }
    }
    // One second is added to 60 for each full 50000 bytes: 10485760 bytes hold 209 of them, giving
    // 60000 + 209000 = 269000, while 49999 hold none.
    const std::pair<qint64, int> sizes[] = {{0, 60000}, {49999, 60000}, {50000, 61000}, {10485760, 269000}};
    for (const auto &[bytes, ms] : sizes)
        EXPECT_EQ(NetPolicy::forBytes(bytes), ms) << bytes;
}

TEST(NetPolicyTest, BusyAndOfflineAreTriedAgainAfterGrowingPauses)
{
    ManualNetTimer timer;
    // Two failures and then the result: three calls with two pauses between them.
    Script script{{throwBusy, throwOffline}};
    const NetPolicy::Call<int> call = [&script](NetTry &attempt) { return script.once(attempt); };
    EXPECT_EQ(runTask(NetPolicy::run(call, 45000, timer)), 42);
    EXPECT_EQ(script.calls, 3);
    ASSERT_EQ(timer.pauses.size(), 2);
    EXPECT_GE(timer.pauses[0], 500);
    EXPECT_LE(timer.pauses[0], 1000);
    EXPECT_GE(timer.pauses[1], 1000);
    EXPECT_LE(timer.pauses[1], 2000);
    EXPECT_EQ(timer.asked.count(45000), 3) << "each try has its own time-out";
}

TEST(NetPolicyTest, KindsThatWaitingWillNotCurePassAtOnce)
{
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"expired", [] { throw GoogleAuthExpired(); }},
        {"failure", [] { throw GoogleFailure(QStringLiteral("Google said: no")); }},
        {"auth", [] { throw GoogleAuthException(QStringLiteral("Please sign in")); }},
        {"other", [] { throw std::runtime_error("bug"); }},
    };
    for (const auto &[name, failure] : cases) {
        ManualNetTimer timer;
        Script script{{failure}};
        const NetPolicy::Call<int> call = [&script](NetTry &attempt) { return script.once(attempt); };
        EXPECT_ANY_THROW(runTask(NetPolicy::run(call, 45000, timer))) << name;
        EXPECT_EQ(script.calls, 1) << name;
        EXPECT_TRUE(timer.pauses.isEmpty()) << name;
    }
    // The loop above accepts any exception; this run checks that the type comes through unchanged.
    ManualNetTimer timer;
    Script script{{[] { throw GoogleAuthExpired(); }}};
    const NetPolicy::Call<int> call = [&script](NetTry &attempt) { return script.once(attempt); };
    EXPECT_THROW(runTask(NetPolicy::run(call, 45000, timer)), GoogleAuthExpired);
}

TEST(NetPolicyTest, FourBusyTriesPassTheLastBusyOn)
{
    ManualNetTimer timer;
    Script script{{throwBusy, throwBusy, throwBusy, throwBusy}};
    const NetPolicy::Call<int> call = [&script](NetTry &attempt) { return script.once(attempt); };
    EXPECT_THROW(runTask(NetPolicy::run(call, 45000, timer)), GoogleBusy);
    EXPECT_EQ(script.calls, 4);
    EXPECT_EQ(timer.pauses.size(), 3);
}

TEST(NetPolicyTest, FourTimeOutsEndOfflineAfterThreePauses)
{
    ManualNetTimer timer;
    int calls = 0;
    const NetPolicy::Call<int> call = [&calls](NetTry &attempt) { return hang(attempt, &calls); };
    QTimer clock;
    // Each tick moves the time by one full time-out, so a try that is waiting ends at the next
    // tick instead of after 45 real seconds.
    QObject::connect(&clock, &QTimer::timeout, [&timer] { timer.advance(45000); });
    clock.start(5);
    // The caller gets GoogleOffline, not the TryTimedOut that ended the last try.
    EXPECT_THROW(runTask(NetPolicy::run(call, 45000, timer)), GoogleOffline);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(timer.pauses.size(), 3);
}

} // namespace zelmo
