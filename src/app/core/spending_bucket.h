#pragma once

#include <QList>
#include <QString>

namespace zelmo {

// One bar of a spending chart: what its axis says and the amount spent.
struct SpendingBucket {
    QString label;
    double amount = 0;

    bool operator==(const SpendingBucket &other) const = default;
};

using SpendingBuckets = QList<SpendingBucket>;

} // namespace zelmo
