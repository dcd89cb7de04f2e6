#pragma once

#include "google/google_errors.h"
#include "google/net_timer.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <type_traits>

namespace zelmo {

// Runs one Google call with a time-out per try and a short, jittered pause
// between at most four tries, for the kinds worth another try (busy,
// offline, a try out of time). A fourth time-out ends as GoogleOffline;
// every other last error reaches the caller as it was.
class NetPolicy {
public:
    static constexpr int tries = 4;
    static constexpr int firstPauseMs = 1000;
    static constexpr int longestPauseMs = 16000;

    template<typename T>
    using Call = std::function<QCoro::Task<T>(NetTry &)>;

    template<typename T>
    static QCoro::Task<T> run(Call<T> call, int timeoutMs, NetTimer &timer = NetTimer::system());

    // The pause after the failed try n (1, 2, 3): half the base of 1 s ×
    // 2^(n-1) (at most 16 s) plus a random part of up to that half.
    static int pauseBefore(int n);
    // The time-out of one try of an upload: 60 s and a second per whole
    // 50,000 bytes.
    static int forBytes(qint64 bytes);
};

template<typename T>
QCoro::Task<T> NetPolicy::run(Call<T> call, int timeoutMs, NetTimer &timer)
{
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        {
            NetTry thisTry(timer, timeoutMs, attempt);
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await call(thisTry);
                    co_return;
                } else {
                    co_return co_await call(thisTry);
                }
            } catch (...) {
                failure = std::current_exception();
            }
            if (thisTry.expired())
                failure = std::make_exception_ptr(TryTimedOut());
        }
        if (!GoogleKinds::worthAnotherTry(failure))
            std::rethrow_exception(failure);
        if (attempt == tries) {
            try {
                std::rethrow_exception(failure);
            } catch (const TryTimedOut &) {
                throw GoogleOffline();
            }
        }
        co_await timer.pause(pauseBefore(attempt));
    }
}

} // namespace zelmo
