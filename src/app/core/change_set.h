#pragma once

#include <QSet>
#include <QString>

namespace zelmo {

// What one change of a store's list did, by record id, so that a screen can
// refresh only the rows it shows. "everything" stands for a reload or a
// restore, after which any record may differ.
struct ChangeSet {
    QSet<QString> added{};
    QSet<QString> updated{};
    QSet<QString> removed{};
    bool everything = false;

    static ChangeSet all();

    bool isEmpty() const;
    // Whether the record may have changed: named in any set, or everything.
    bool touches(const QString &id) const;
    // Takes in a change made after this one: a record added then updated
    // stays added, added then removed is no change at all, removed then
    // added again is updated.
    void unite(const ChangeSet &later);

    bool operator==(const ChangeSet &other) const = default;
};

} // namespace zelmo
