// Changed rows come back into the lists in place: an undo of a delete and a
// merge of rows from another device touch only the records they name.
#include "all_stores_fixture.h"
#include "core/day_keys.h"
#include "core/format_error.h"
#include "data/tables.h"
#include "support/diag_file.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace zelmo {

namespace {

// The records of a list by id, as addresses: the same address is the very
// same record.
using Addresses = QHash<QString, const void *>;

// Raw addresses are enough because they are compared and not followed. The map doesn't own the
// records, so it can't keep a deleted one alive.
template<typename Ptr>
Addresses addressesOf(const QList<Ptr> &list)
{
    Addresses out;
    for (const Ptr &record : list)
        out.insert(record->id, record.get());
    return out;
}

// Keeps list order, so that a comparison also checks where a record was put.
template<typename Ptr>
QStringList idsOf(const QList<Ptr> &list)
{
    QStringList out;
    for (const Ptr &record : list)
        out << record->id;
    return out;
}

// Gives nullptr when no record has the id; the tests often dereference the result directly, so
// they ask for ids that must be listed.
template<typename Ptr>
Ptr listed(const QList<Ptr> &list, const QString &id)
{
    for (const Ptr &record : list)
        if (record->id == id)
            return record;
    return nullptr;
}

// Adds to the stores a way to record their change signals and to build records dated relative to
// the test clock.
struct ReadBackTest : AllStoresTest {
    // One entry for each signal, in the order received. Comparing the whole list with a single
    // ChangeSet checks its content and also that no second signal came.
    QList<ChangeSet> heard;
    QList<QMetaObject::Connection> listening;
    QTemporaryDir picked;

    // Hears one list signal of a store into heard, until stopListening.
    template<typename Store>
    void listen(Store *store, void (Store::*signal)(const ChangeSet &))
    {
        // The store is both sender and context, so the connection ends with the store at the
        // latest.
        listening << QObject::connect(store, signal, store, [this](const ChangeSet &changes) { heard << changes; });
    }

    void stopListening()
    {
        for (const QMetaObject::Connection &connection : std::as_const(listening))
            QObject::disconnect(connection);
        listening.clear();
    }

    // Writes a small real file for addFiles to pick up. A failed write fails the test but doesn't
    // stop it, as EXPECT_TRUE carries on.
    QString source(const QString &name)
    {
        const QString path = picked.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("bytes") == 5);
        return path;
    }

    // The age sets both date and amount: an entry two days old costs 12 and stands behind the
    // newer ones.
    Expense expense(const QString &id, const QString &category, int daysAgo)
    {
        Expense e(id, 10 + daysAgo, category);
        e.date = t.clock.now().addDays(-daysAgo);
        return e;
    }

    JournalEntry entry(const QString &id, int daysAgo)
    {
        JournalEntry e(id);
        e.title = QStringLiteral("Day ") + id;
        e.date = t.clock.now().addDays(-daysAgo);
        return e;
    }

    Task task(const QString &id, const QString &title)
    {
        Task out(id, title);
        out.created = t.clock.now();
        return out;
    }
};

// One kind of list: how to fill it with "a", "b" and "c", to see it, to
// delete "b" and to hear what changed.
struct UndoCase {
    const char *what;
    std::function<void()> fill;
    // A function rather than a stored value, since the list is read again after the deletion and
    // after the undo.
    std::function<Addresses()> addresses;
    std::function<QStringList()> ids;
    std::function<DeletionPtr()> deleteB;
    // Connects the signal of this one list, and runs after the deletion so that the deletion
    // itself isn't heard.
    std::function<void()> listen;
};

} // namespace

// The same steps run over six kinds of list: fill, remember the addresses, delete b, undo,
// compare. Ids alone couldn't tell a list that was rebuilt from one that was patched, so the
// addresses of a and c and the absence of reloadEnded have to show it.
TEST_F(ReadBackTest, AnUndoOfADeletePutsBackOnlyTheRevivedRecordInEveryList)
{
    DataStore &data = *t.store;
    const QDate today = t.clock.now().date();
    // The lambdas capture by reference and first run in the loop below, so the locals they use
    // have to stay alive until it ends.
    const QList<UndoCase> cases = {
        {"tasks",
         [&] {
             for (const char *id : {"a", "b", "c"})
                 runTask(data.saveTask(task(QLatin1String(id), QStringLiteral("Task"))));
         },
         [&] { return addressesOf(data.tasks()); }, [&] { return idsOf(data.tasks()); },
         [&] { return runTask(data.deleteTask(listed(data.tasks(), QStringLiteral("b")))); },
         [&] { listen(&data, &DataStore::tasksChanged); }},
        {"notes",
         [&] {
             for (const char *id : {"a", "b", "c"})
                 runTask(data.saveNote(Note(QLatin1String(id))));
         },
         [&] { return addressesOf(data.notes()); }, [&] { return idsOf(data.notes()); },
         [&] { return runTask(data.deleteNote(listed(data.notes(), QStringLiteral("b")))); },
         [&] { listen(&data, &DataStore::notesChanged); }},
        {"habits with their logs",
         [&] {
             for (const char *id : {"a", "b", "c"}) {
                 Habit h(QLatin1String(id), QStringLiteral("Habit"));
                 // Created ten days back, so that the logs of 0, 1 and 4 days ago fall after the
                 // habit began.
                 h.created = t.clock.now().addDays(-10);
                 runTask(habits.save(h));
             }
             // b is the habit to be deleted, so its three logs show whether an undo brings them
             // along.
             for (int ago : {0, 1, 4})
                 runTask(habits.setValue(listed(habits.habits(), QStringLiteral("b")), today.addDays(-ago), 1));
         },
         [&] { return addressesOf(habits.habits()); }, [&] { return idsOf(habits.habits()); },
         [&] { return runTask(habits.deleteHabit(listed(habits.habits(), QStringLiteral("b")))); },
         [&] { listen(&habits, &HabitStore::habitsChanged); }},
        {"money entries",
         [&] {
             // Rising ages list a, b and c in that order, newest first. With b in the middle, an
             // undo that merely appended it would be noticed.
             int ago = 0;
             for (const char *id : {"a", "b", "c"})
                 runTask(money.save(expense(QLatin1String(id), QStringLiteral("food"), ago++)));
         },
         [&] { return addressesOf(money.expenses()); }, [&] { return idsOf(money.expenses()); },
         [&] { return runTask(money.deleteExpense(listed(money.expenses(), QStringLiteral("b")))); },
         [&] { listen(&money, &MoneyStore::expensesChanged); }},
        {"recurring payments",
         [&] {
             // Due in three days, so saving these items books no expenses.
             for (const char *id : {"a", "b", "c"})
                 runTask(money.saveRecurring(
                     Recurring(QLatin1String(id), 5, QStringLiteral("bills"), t.clock.now().addDays(3))));
         },
         [&] { return addressesOf(money.recurring()); }, [&] { return idsOf(money.recurring()); },
         [&] { return runTask(money.deleteRecurring(listed(money.recurring(), QStringLiteral("b")))); },
         [&] { listen(&money, &MoneyStore::recurringChanged); }},
        {"journal entries",
         [&] {
             int ago = 0;
             for (const char *id : {"a", "b", "c"})
                 runTask(journal.save(entry(QLatin1String(id), ago++)));
         },
         [&] { return addressesOf(journal.entries()); }, [&] { return idsOf(journal.entries()); },
         [&] { return runTask(journal.deleteEntry(listed(journal.entries(), QStringLiteral("b")))); },
         [&] { listen(&journal, &JournalStore::entriesChanged); }},
    };
    for (const UndoCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        const Addresses before = c.addresses();
        const QStringList order = c.ids();
        ASSERT_EQ(order.size(), 3);
        DeletionPtr deletion = c.deleteB();
        ASSERT_FALSE(c.addresses().contains(QStringLiteral("b")));

        // heard may still hold the previous round's signal, and listening starts after the
        // deletion, so what it holds from here on belongs to the undo.
        heard.clear();
        c.listen();
        QSignalSpy reloads(&data, &DataStore::reloadEnded);
        runTask(deletion->undo());
        const Addresses after = c.addresses();
        // Same address, same record: a and c were left in the list and not built anew.
        EXPECT_EQ(after.value(QStringLiteral("a")), before.value(QStringLiteral("a")));
        EXPECT_EQ(after.value(QStringLiteral("c")), before.value(QStringLiteral("c")));
        EXPECT_TRUE(after.contains(QStringLiteral("b")));
        EXPECT_EQ(heard, QList<ChangeSet>{ChangeSet{.added = {QStringLiteral("b")}}});
        EXPECT_EQ(reloads.count(), 0);
        // In the place a reload gives it.
        EXPECT_EQ(c.ids(), order);
        // Later rounds must not be heard through this round's connection.
        stopListening();
    }
    EXPECT_EQ(habits.logs().value(QStringLiteral("b")).size(), 3);
    // Reading the database afresh gives the same order, so the undo restored the rows and not just
    // the lists.
    runTask(data.reload());
    EXPECT_EQ(idsOf(data.tasks()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(idsOf(habits.habits()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(habits.logs().value(QStringLiteral("b")).size(), 3);
}

// A vault file is a row and bytes on disk, and the undo has to bring back both, at the same path.
TEST_F(ReadBackTest, AnUndoOfVaultFilesPutsBackOnlyThoseFiles)
{
    DataStore &data = *t.store;
    runTask(data.addFiles({source(QStringLiteral("a.pdf")), source(QStringLiteral("b.pdf")),
                           source(QStringLiteral("c.pdf"))},
                          QString()));
    ASSERT_EQ(data.files().size(), 3);
    const QStringList order = idsOf(data.files());
    const Addresses before = addressesOf(data.files());
    // The middle of three, so that the file on either side can be checked for staying the same
    // record.
    const VaultFilePtr b = data.files()[1];
    const QString bytes = b->path;
    DeletionPtr deletion = runTask(data.deleteFile(b, true));
    // The bytes must be gone from the path first, or finding them after the undo would show
    // nothing.
    ASSERT_FALSE(QFile::exists(bytes));

    listen(&data, &DataStore::filesChanged);
    QSignalSpy reloads(&data, &DataStore::reloadEnded);
    runTask(deletion->undo());
    EXPECT_EQ(idsOf(data.files()), order);
    EXPECT_EQ(addressesOf(data.files()).value(order[0]), before.value(order[0]));
    EXPECT_EQ(addressesOf(data.files()).value(order[2]), before.value(order[2]));
    EXPECT_EQ(heard, QList<ChangeSet>{ChangeSet{.added = {b->id}}});
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(data.files()[1]->path, bytes);
    EXPECT_TRUE(QFile::exists(bytes));
}

// Undoing this deletion touches three lists: the category and its budget come back, and the
// entries moved to other return to trips. Unrelated records must stay the same objects.
TEST_F(ReadBackTest, AnUndoOfACategoryPutsBackTheCategoryItsBudgetAndOnlyItsEntries)
{
    runTask(money.saveCat(
        ExpenseCategory(QStringLiteral("trips"), QStringLiteral("Trips"), 1, 2, QStringLiteral("expense"))));
    runTask(money.setBudget(QStringLiteral("trips"), 300));
    runTask(money.save(expense(QStringLiteral("t1"), QStringLiteral("trips"), 1)));
    runTask(money.save(expense(QStringLiteral("t2"), QStringLiteral("trips"), 2)));
    runTask(money.save(expense(QStringLiteral("f1"), QStringLiteral("food"), 3)));
    // Held to compare by pointer later: f1 was in food throughout and must remain the same record.
    const ExpensePtr food = listed(money.expenses(), QStringLiteral("f1"));
    const ExpenseCategoryPtr firstCategory = money.categories().first();
    DeletionPtr deletion = runTask(money.deleteCat(money.cat(QStringLiteral("trips"))));
    ASSERT_EQ(listed(money.expenses(), QStringLiteral("t1"))->category, QStringLiteral("other"));

    QList<std::pair<const char *, ChangeSet>> lists;
    // Makes a slot for one signal. The name is captured by value, since hear has returned by the
    // time the slot runs, while lists refers to the local above.
    auto hear = [&](const char *name) {
        return [&lists, name](const ChangeSet &changes) { lists.append({name, changes}); };
    };
    QObject::connect(&money, &MoneyStore::categoriesChanged, &money, hear("categories"));
    QObject::connect(&money, &MoneyStore::budgetsChanged, &money, hear("budgets"));
    QObject::connect(&money, &MoneyStore::expensesChanged, &money, hear("expenses"));
    runTask(deletion->undo());

    // Two signals add trips, one for the category and one for its budget, and the entries follow
    // last.
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[0].second, ChangeSet{.added = {QStringLiteral("trips")}});
    EXPECT_EQ(lists[1].second, ChangeSet{.added = {QStringLiteral("trips")}});
    // These entries were in the list all along, under other, so they count as updated and share
    // one signal.
    EXPECT_EQ(lists[2].second, (ChangeSet{.updated = {QStringLiteral("t1"), QStringLiteral("t2")}}));
    EXPECT_EQ(money.cat(QStringLiteral("trips"))->name, QStringLiteral("Trips"));
    EXPECT_EQ(money.categories().first(), firstCategory);
    EXPECT_EQ(money.budget(QStringLiteral("trips")), 300);
    EXPECT_EQ(listed(money.expenses(), QStringLiteral("t2"))->category, QStringLiteral("trips"));
    EXPECT_EQ(listed(money.expenses(), QStringLiteral("f1")), food);
}

// Changes reach the database first and the list second: put and tombstone write rows, then
// mergeRows reads the named rows back and works out what they mean for the list.
TEST_F(ReadBackTest, AMergeUpdatesAddsAndRemovesRowsInPlace)
{
    DataStore &data = *t.store;
    for (const char *id : {"a", "b", "c"})
        runTask(data.saveTask(task(QLatin1String(id), QStringLiteral("Task"))));
    const TaskPtr b = listed(data.tasks(), QStringLiteral("b"));
    // What a merge writes: a changed row, a new one and one marked deleted,
    // none of them in the list yet.
    runTask(data.put(Tables::tasks, task(QStringLiteral("d"), QStringLiteral("New")).toMap()));
    // Replaces the stored row of a; the list goes on showing the old title until the merge.
    runTask(data.put(Tables::tasks, task(QStringLiteral("a"), QStringLiteral("Renamed")).toMap()));
    runTask(data.tombstone(Tables::tasks, Row{{QStringLiteral("id"), QStringLiteral("c")}}));
    ASSERT_EQ(listed(data.tasks(), QStringLiteral("a"))->title, QStringLiteral("Task"));

    listen(&data, &DataStore::tasksChanged);
    QSignalSpy reloads(&data, &DataStore::reloadEnded);
    // Key columns and nothing else: the merge is told which rows to look at, not what happened to
    // them.
    QList<Row> keys;
    for (const char *id : {"a", "c", "d"})
        keys << Row{{QStringLiteral("id"), QLatin1String(id)}};
    runTask(data.mergeRows(Tables::tasks, keys));

    // d is new to the list, a was already there and c is marked deleted in its row. One signal
    // reports the three together.
    EXPECT_EQ(heard, (QList<ChangeSet>{ChangeSet{.added = {QStringLiteral("d")},
                                                 .updated = {QStringLiteral("a")},
                                                 .removed = {QStringLiteral("c")}}}));
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(idsOf(data.tasks()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_EQ(listed(data.tasks(), QStringLiteral("a"))->title, QStringLiteral("Renamed"));
    // b wasn't among the keys, so it keeps its very record.
    EXPECT_EQ(listed(data.tasks(), QStringLiteral("b")), b);
}

// These rows are keyed by something other than an id: a log by habit and day, a budget by
// category. A changed log is reported as an update of its habit.
TEST_F(ReadBackTest, AMergeOfHabitLogsAndBudgetsUpdatesThemInPlace)
{
    const QDate today = t.clock.now().date();
    runTask(habits.save(Habit(QStringLiteral("h"), QStringLiteral("Read"))));
    const HabitPtr h = habits.habits().first();
    runTask(habits.setValue(h, today, 1));
    runTask(habits.setValue(h, today.addDays(-1), 1));
    runTask(money.setBudget(QStringLiteral("food"), 100));
    runTask(money.setBudget(QStringLiteral("fun"), 50));

    // The day column holds the text dayKey makes, and the logs in memory are keyed by the same
    // text.
    const QString yesterday = dayKey(today.addDays(-1));
    // In the database today's value goes from 1 to 4 and yesterday's log is marked deleted, while
    // the lists still hold the old state.
    runTask(t.store->put(Tables::habitLogs, Row{{QStringLiteral("habit_id"), QStringLiteral("h")},
                                                {QStringLiteral("day"), dayKey(today)},
                                                {QStringLiteral("value"), qint64(4)}}));
    runTask(t.store->tombstone(Tables::habitLogs, Row{{QStringLiteral("habit_id"), QStringLiteral("h")},
                                                      {QStringLiteral("day"), yesterday}}));
    runTask(t.store->put(Tables::budgets,
                         Row{{QStringLiteral("category"), QStringLiteral("food")}, {QStringLiteral("amount"), 120.0}}));
    runTask(t.store->tombstone(Tables::budgets, Row{{QStringLiteral("category"), QStringLiteral("fun")}}));

    // Kept apart from heard, which collects the budget changes, so that the signals of the two
    // stores can be counted separately.
    QList<ChangeSet> habitChanges;
    QObject::connect(&habits, &HabitStore::habitsChanged, &habits,
                     [&habitChanges](const ChangeSet &changes) { habitChanges << changes; });
    listen(&money, &MoneyStore::budgetsChanged);
    runTask(t.store->mergeRows(Tables::habitLogs, {Row{{QStringLiteral("habit_id"), QStringLiteral("h")},
                                                       {QStringLiteral("day"), dayKey(today)}},
                                                   Row{{QStringLiteral("habit_id"), QStringLiteral("h")},
                                                       {QStringLiteral("day"), yesterday}}}));
    runTask(t.store->mergeRows(Tables::budgets, {Row{{QStringLiteral("category"), QStringLiteral("food")}},
                                                 Row{{QStringLiteral("category"), QStringLiteral("fun")}}}));

    // Two log rows of one habit make one signal that names the habit once.
    EXPECT_EQ(habitChanges, QList<ChangeSet>{ChangeSet{.updated = {QStringLiteral("h")}}});
    // The logs are kept outside the habit record, so it isn't replaced when they change.
    EXPECT_EQ(habits.habits().first(), h);
    EXPECT_EQ(habits.valueOn(*h, today), 4);
    EXPECT_FALSE(habits.logs().value(QStringLiteral("h")).contains(yesterday));
    EXPECT_EQ(heard,
              (QList<ChangeSet>{ChangeSet{.updated = {QStringLiteral("food")}, .removed = {QStringLiteral("fun")}}}));
    EXPECT_EQ(money.budget(QStringLiteral("food")), 120);
    EXPECT_FALSE(money.budget(QStringLiteral("fun")).has_value());
}

// One unreadable row must not spoil the merge: the good row goes in, and the listed record of the
// bad one stays as it was.
TEST_F(ReadBackTest, ADamagedRowInAMergeIsSkippedAndLogged)
{
    DiagFile log;
    DataStore &data = *t.store;
    runTask(data.saveTask(task(QStringLiteral("bad"), QStringLiteral("Was fine"))));
    const TaskPtr before = data.tasks().first();
    // Plain SQL goes past the encoding that saveTask does and leaves text in checklist that can't
    // be decoded.
    runTask(data.db().execute(QStringLiteral("UPDATE tasks SET checklist='not json' WHERE id='bad'")));
    runTask(data.put(Tables::tasks, task(QStringLiteral("good"), QStringLiteral("Merged")).toMap()));

    runTask(data.mergeRows(Tables::tasks, {Row{{QStringLiteral("id"), QStringLiteral("bad")}},
                                           Row{{QStringLiteral("id"), QStringLiteral("good")}}}));
    EXPECT_EQ(idsOf(data.tasks()), (QStringList{QStringLiteral("bad"), QStringLiteral("good")}));
    // The pointer is unchanged, so the last readable version stays listed instead of being
    // dropped.
    EXPECT_EQ(data.tasks().first(), before);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/data_store:readback: FormatError")).size(), 1);
}

// The table must be known and a row has to give its complete key. habit_logs is keyed by habit_id
// and day, so habit_id alone is refused.
TEST_F(ReadBackTest, AMergeRefusesWhatIsNotASyncedTableOrItsKey)
{
    const QList<std::tuple<const char *, QString, QList<Row>>> cases = {
        {"no such table", QStringLiteral("nope"), {Row{{QStringLiteral("id"), QStringLiteral("a")}}}},
        {"not the key", QStringLiteral("tasks"), {Row{{QStringLiteral("title"), QStringLiteral("a")}}}},
        {"half a key", QStringLiteral("habit_logs"), {Row{{QStringLiteral("habit_id"), QStringLiteral("h")}}}},
    };
    for (const auto &[what, table, keys] : cases)
        EXPECT_THROW(runTask(t.store->mergeRows(table, keys)), FormatError) << what;
}

} // namespace zelmo
