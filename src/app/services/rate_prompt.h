#pragma once

#include "core/clock.h"

#include <qcoro/qcorotask.h>

namespace zelmo {

class SettingsService;

// How long the app has been in use, for the offers that wait a while.
class RatePrompt {
public:
    // Whole days since the app's first start ("rate.firstSeen", epoch
    // milliseconds): 0 while it is unset or less than a day ago; a time in
    // the future gives 0 or less.
    static QCoro::Task<int> daysSinceFirstStart(SettingsService &settings, Clock &clock = Clock::system());

    // Records the first start on this device, once: a time already there
    // stays as it is (a value that is no whole number is replaced).
    static QCoro::Task<> recordFirstStart(SettingsService &settings, Clock &clock = Clock::system());

    // Whole days from one time to another, cut towards zero.
    static int daysBetween(qint64 fromMs, qint64 toMs);
};

} // namespace zelmo
