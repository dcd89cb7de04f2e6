#pragma once

#include <QString>

namespace zelmo {

// The two settings the habit and money stores read: where a week begins and
// which currency amounts are shown in. The settings service implements it.
class CalendarSettings {
public:
    virtual ~CalendarSettings() = default;

    // 1 Monday ... 7 Sunday.
    virtual int weekStart() const = 0;
    // The currency symbol.
    virtual QString currency() const = 0;
};

} // namespace zelmo
