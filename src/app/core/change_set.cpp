/*
 * Records which ids a change touched and folds a later change into an earlier one, so that the
 * result describes both as one step.
 */
#include "core/change_set.h"

namespace zelmo {

ChangeSet ChangeSet::all()
{
    ChangeSet set;
    set.everything = true;
    return set;
}

bool ChangeSet::isEmpty() const
{
    return !everything && added.isEmpty() && updated.isEmpty() && removed.isEmpty();
}

bool ChangeSet::touches(const QString &id) const
{
    return everything || added.contains(id) || updated.contains(id) || removed.contains(id);
}

void ChangeSet::unite(const ChangeSet &later)
{
    // Once either side covers everything, the id sets say nothing more, so they are dropped with
    // the assignment.
    if (everything || later.everything) {
        *this = all();
        return;
    }
    for (const QString &id : later.added) {
        if (removed.remove(id))
            updated.insert(id);
        else
            added.insert(id);
    }
    for (const QString &id : later.updated)
        if (!added.contains(id))
            updated.insert(id);
    for (const QString &id : later.removed) {
        if (added.remove(id))
            continue;
        // The removal replaces an earlier update, so the id is not left in both sets.
        updated.remove(id);
        removed.insert(id);
    }
}

} // namespace zelmo
