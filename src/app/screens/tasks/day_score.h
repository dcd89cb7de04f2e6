#pragma once

#include <QDateTime>

#include <optional>

namespace zelmo {

// How much of one day's plan was done: 0 to 1, or none when nothing was
// planned. `day` is the local midnight that starts it.
struct DayScore {
    QDateTime day;
    std::optional<double> score;
};

} // namespace zelmo
