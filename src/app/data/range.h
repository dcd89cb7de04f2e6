#pragma once

#include <QDateTime>

namespace zelmo {

// A span of local time: start included, end excluded.
struct Range {
    QDateTime start;
    QDateTime end;

    // Calendar days from start to end, so a day made shorter or longer by a
    // daylight-saving change still counts as one.
    int days() const;
    bool contains(const QDateTime &time) const;

    bool operator==(const Range &other) const = default;
};

} // namespace zelmo
