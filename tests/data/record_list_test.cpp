/*
 * Tests a record list by the order of its records, the sort keys kept beside them and the
 * ChangeSet that each change returns. The records are immutable and held by shared pointer. Lists
 * run with and without a key function, which decides whether a record's place comes from its key
 * or from when and where it was put. Batch changes are held to the same results as single ones.
 */
#include "data/record_list.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct Item {
    QString id;
    qint64 when = 0;
    QString text;
};

using ItemPtr = std::shared_ptr<const Item>;

// Makes a new object on each call, so items with equal fields are still different pointers. The
// tests rely on this, as comparing ItemPtr values compares addresses and not contents.
ItemPtr item(const char *id, qint64 when = 0, const char *text = "")
{
    return std::make_shared<const Item>(Item{QLatin1String(id), when, QLatin1String(text)});
}

qint64 whenOf(const Item &i)
{
    return i.when;
}

QString order(const RecordList<Item> &list)
{
    QStringList ids;
    for (const ItemPtr &i : list.items())
        ids << i->id;
    return ids.join(QLatin1Char(' '));
}

} // namespace

TEST(RecordList, WithoutAKeyNewIdsGoLastAndReplacedOnesStayInPlace)
{
    RecordList<Item> list;
    EXPECT_EQ(list.put(item("a")), (ChangeSet{.added = {QStringLiteral("a")}}));
    list.put(item("b"));
    list.put(item("c"));
    const ItemPtr renamed = item("a", 0, "renamed");
    EXPECT_EQ(list.put(renamed), (ChangeSet{.updated = {QStringLiteral("a")}}));
    EXPECT_EQ(order(list), QStringLiteral("a b c"));
    // Pointer equality: find must return the very record that was put last, not an equal copy.
    EXPECT_EQ(list.find(QStringLiteral("a")), renamed);
    EXPECT_FALSE(list.find(QStringLiteral("x")));
    EXPECT_TRUE(list.keys().isEmpty());

    EXPECT_EQ(list.remove(QStringLiteral("b")), (ChangeSet{.removed = {QStringLiteral("b")}}));
    EXPECT_TRUE(list.remove(QStringLiteral("b")).isEmpty());
    EXPECT_EQ(order(list), QStringLiteral("a c"));
    EXPECT_EQ(list.reset({item("z")}), ChangeSet::all());
    EXPECT_EQ(order(list), QStringLiteral("z"));
}

TEST(RecordList, WithAKeyTheGreatestComesFirstAndKeysStayBeside)
{
    RecordList<Item> list(whenOf);
    // mid-a and mid-b tie at 5, so the sort has to be stable to keep them in the order given.
    list.reset({item("old", 1), item("new", 9), item("mid-a", 5), item("mid-b", 5)});
    EXPECT_EQ(order(list), QStringLiteral("new mid-a mid-b old"));
    EXPECT_EQ(list.keys(), (QList<qint64>{9, 5, 5, 1}));

    // The cases run in turn on one list, so each expected order builds on the one before. For
    // example, mid-a with key 0 falls behind old with key 1, and then old with key 10 passes new
    // with key 9.
    const struct {
        const char *what;
        ItemPtr record;
        const char *order;
    } cases[] = {
        {"a new one goes after its equals", item("mid-c", 5), "new mid-a mid-b mid-c old"},
        {"the same key keeps the place", item("mid-a", 5, "edited"), "new mid-a mid-b mid-c old"},
        {"a new key moves it", item("mid-a", 0), "new mid-b mid-c old mid-a"},
        {"to the front", item("old", 10), "old new mid-b mid-c mid-a"},
    };
    for (const auto &c : cases) {
        list.put(c.record);
        EXPECT_EQ(order(list), QLatin1String(c.order)) << c.what;
        EXPECT_EQ(list.find(c.record->id), c.record) << c.what;
    }
    EXPECT_EQ(list.keys(), (QList<qint64>{10, 9, 5, 5, 0}));
}

TEST(RecordList, UpdateReplacesWhatTheChangeGivesInOnePass)
{
    RecordList<Item> list(whenOf);
    list.reset({item("a", 3, "x"), item("b", 2, "y"), item("c", 1, "x")});
    // A null result leaves the record as it is, so b stays. Of the two replaced, a keeps key 3,
    // but c goes from 1 to 4 and must move from last to first.
    auto change = [](const Item &i) -> ItemPtr {
        if (i.text != QLatin1String("x"))
            return nullptr;
        return std::make_shared<const Item>(Item{i.id, i.id == QLatin1String("c") ? 4 : i.when, QStringLiteral("z")});
    };
    EXPECT_EQ(list.update(change), (ChangeSet{.updated = {QStringLiteral("a"), QStringLiteral("c")}}));
    EXPECT_EQ(order(list), QStringLiteral("c a b"));
    EXPECT_EQ(list.keys(), (QList<qint64>{4, 3, 2}));
    EXPECT_EQ(list.find(QStringLiteral("a"))->text, QStringLiteral("z"));
    EXPECT_EQ(list.find(QStringLiteral("b"))->text, QStringLiteral("y"));
}

// A batch does what putting its records one by one does, in the list and in
// the changes it reports, whatever its size and with or without a key.
TEST(RecordList, ABatchPutMatchesPuttingOneByOne)
{
    // Adds three fixed records after the `count` generated ones, so a count of 0 still gives a
    // batch of three. With 20, n0 comes at i = 0, 7 and 14 with keys 0, 1 and 2, then last with
    // key 9.
    auto batchOf = [](int count) {
        QList<ItemPtr> batch;
        for (int i = 0; i < count; ++i) {
            const QByteArray id = "n" + QByteArray::number(i % 7); // ids repeat past seven
            batch << item(id.constData(), i % 3, "new");
        }
        batch << item("b", 4, "edited") << item("a", 0, "edited") << item("n0", 9, "again");
        return batch;
    };
    for (const bool keyed : {false, true}) {
        for (const int count : {0, 2, 20}) {
            RecordList<Item> batched = keyed ? RecordList<Item>(whenOf) : RecordList<Item>();
            RecordList<Item> single = batched;
            const QList<ItemPtr> start{item("a", 5), item("b", 3), item("c", 1)};
            batched.reset(start);
            single.reset(start);
            // An id added and then put again in one batch, as n0 is with a count of 2, must come
            // out of unite the same way as the batched put reports it.
            ChangeSet expected;
            for (const ItemPtr &record : batchOf(count))
                expected.unite(single.put(record));
            const QString what = QStringLiteral("%1 records, %2").arg(count).arg(keyed ? "keyed" : "in order");
            EXPECT_EQ(batched.put(batchOf(count)), expected) << qPrintable(what);
            EXPECT_EQ(order(batched), order(single)) << qPrintable(what);
            EXPECT_EQ(batched.keys(), single.keys()) << qPrintable(what);
            // Compares texts, not pointers, since each batchOf call made its own objects.
            for (const ItemPtr &record : single.items())
                EXPECT_EQ(batched.find(record->id)->text, record->text) << qPrintable(what);
        }
    }
}

TEST(RecordList, ApplyPutsRowsReadBackInPlaceAndTouchesNothingElse)
{
    // Each case starts from "a b c" (keys 3 2 1 in the keyed list).
    struct Case {
        const char *what;
        bool keyed;
        QList<ItemPtr> records;
        // Matched to `records` by index: the id of the live row before that record. In an unkeyed
        // list a null id puts a new record first, and an unlisted id or no entry puts it last.
        QStringList liveBefore;
        QStringList removed;
        const char *order;
        ChangeSet changes;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"), d = QStringLiteral("d");
    // In "new ones in turn", e names d as its predecessor, so d must have its place before e gets
    // one.
    const QList<Case> cases = {
        {"a new one after its live predecessor", false, {item("d")}, {a}, {}, "a d b c", {.added = {d}}},
        {"a new one with no live row before it", false, {item("d")}, {QString()}, {}, "d a b c", {.added = {d}}},
        {"a new one after a row not listed", false, {item("d")}, {QStringLiteral("x")}, {}, "a b c d", {.added = {d}}},
        {"a new one without a place", false, {item("d")}, {}, {}, "a b c d", {.added = {d}}},
        {"new ones in turn",
         false,
         {item("d"), item("e")},
         {a, d},
         {},
         "a d e b c",
         {.added = {d, QStringLiteral("e")}}},
        {"an update, a removal and an addition",
         false,
         {item("b", 0, "new"), item("d")},
         {a, c},
         {c},
         "a b d",
         {.added = {d}, .updated = {b}, .removed = {c}}},
        {"a keyed one goes by its key", true, {item("d", 2)}, {a}, {}, "a b d c", {.added = {d}}},
        {"a keyed update that moves", true, {item("c", 9)}, {}, {}, "c a b", {.updated = {c}}},
        {"a removal of what is not listed", false, {}, {}, {QStringLiteral("x")}, "a b c", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RecordList<Item> list = k.keyed ? RecordList<Item>(whenOf) : RecordList<Item>();
        list.reset({item("a", 3), item("b", 2), item("c", 1)});
        const QList<ItemPtr> before = list.items();
        EXPECT_EQ(list.apply(k.records, k.liveBefore, k.removed), k.changes);
        EXPECT_EQ(order(list), QLatin1String(k.order));
        for (const ItemPtr &old : before) {
            if (!k.changes.touches(old->id)) {
                EXPECT_EQ(list.find(old->id), old) << old->id.toStdString();
            }
        }
        // `k.keyed` is in the loop condition because an unkeyed list has no keys to index.
        for (qsizetype i = 0; k.keyed && i < list.size(); ++i) {
            EXPECT_EQ(list.keys()[i], list.items()[i]->when);
        }
    }
}

TEST(RecordList, TakeSwapsInABuiltListAndLeavesTheOldRecordsInIt)
{
    RecordList<Item> list(whenOf);
    list.reset({item("old", 1)});
    const ItemPtr old = list.items().first();
    RecordList<Item> built(whenOf);
    built.reset({item("x", 1), item("y", 5)});
    EXPECT_EQ(list.take(built), ChangeSet::all());
    EXPECT_EQ(order(list), QStringLiteral("y x"));
    EXPECT_EQ(list.keys(), (QList<qint64>{5, 1}));
    // ASSERT and not EXPECT, since first() below must not run on an empty list.
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(built.items().first(), old);
}

} // namespace zelmo
