#pragma once

#include <QStringList>

namespace zelmo {

// A change of what a PageList's source holds, by record id, as the stores
// publish it.
struct PageListChanges {
    QStringList added;
    QStringList updated;
    QStringList removed;

    bool isEmpty() const { return added.isEmpty() && updated.isEmpty() && removed.isEmpty(); }
};

} // namespace zelmo
