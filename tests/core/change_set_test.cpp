/*
 * Checks a set of changed record ids, sorted into added, updated and removed, with all() standing
 * for a change to everything. The first test asks which ids a set touches; the second folds a
 * later set into an earlier one with unite. The rule it pins is that an id ends up under its net
 * effect, seen from before the first change.
 */
#include "core/change_set.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

const QString a = QStringLiteral("a");
const QString b = QStringLiteral("b");

} // namespace

TEST(ChangeSet, EmptyTouchesNothingAndEverythingTouchesAll)
{
    const ChangeSet none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.touches(a));
    EXPECT_FALSE(ChangeSet::all().isEmpty());
    EXPECT_TRUE(ChangeSet::all().touches(a));

    const struct {
        const char *what;
        ChangeSet changes;
    } cases[] = {
        {"added", ChangeSet{.added = {a}}},
        {"updated", ChangeSet{.updated = {a}}},
        {"removed", ChangeSet{.removed = {a}}},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.changes.isEmpty()) << c.what;
        EXPECT_TRUE(c.changes.touches(a)) << c.what;
        EXPECT_FALSE(c.changes.touches(b)) << c.what;
    }
}

TEST(ChangeSet, ALaterChangeIsTakenInByWhatTheRecordWentThrough)
{
    const struct {
        const char *what;
        ChangeSet first;
        ChangeSet later;
        ChangeSet expected;
    } cases[] = {
        {"different records add up", {.added = {a}}, {.removed = {b}}, {.added = {a}, .removed = {b}}},
        {"added then updated stays added", {.added = {a}}, {.updated = {a}}, {.added = {a}}},
        {"added then removed is no change", {.added = {a}}, {.removed = {a}}, {}},
        {"updated then removed is removed", {.updated = {a}}, {.removed = {a}}, {.removed = {a}}},
        {"removed then added is updated", {.removed = {a}}, {.added = {a}}, {.updated = {a}}},
        {"updated twice is updated", {.updated = {a}}, {.updated = {a}}, {.updated = {a}}},
        {"everything swallows the rest", {.added = {a}}, ChangeSet::all(), ChangeSet::all()},
        {"and stays everything", ChangeSet::all(), {.removed = {b}}, ChangeSet::all()},
    };
    for (const auto &c : cases) {
        ChangeSet changes = c.first;
        // unite alters the set it is called on, so it works on a copy of the const case. With a
        // removed and then added, the result holds a under updated alone: the record was there
        // before and is there again.
        changes.unite(c.later);
        EXPECT_EQ(changes, c.expected) << c.what;
    }
}

} // namespace zelmo
