// An undo handle belongs to the data it was made in: after wipeAll the same
// change numbers name other rows, which an old handle must never revive.
#include "all_stores_fixture.h"

namespace zelmo {

namespace {

// The same id is used in every table, before and after the wipe, so an old handle that matched on
// the id would hit a new row.
const QString kId = QStringLiteral("rec");

// Holds the seven tables under test and the steps to make, delete and count a record in each. The
// order of the tables matters, as it fixes which change number each step gets.
struct WipeUndoTest : AllStoresTest {
    const QStringList tables{QStringLiteral("tasks"),          QStringLiteral("notes"),
                             QStringLiteral("habits"),         QStringLiteral("expenses"),
                             QStringLiteral("expense_cats"),   QStringLiteral("recurring"),
                             QStringLiteral("journal_entries")};

    // Makes one record in the table and deletes it, by the same steps (and
    // so with the same change numbers) every time.
    QCoro::Task<DeletionPtr> makeAndDelete(QString table)
    {
        // The table name is a by-value parameter because a coroutine may resume after its caller's
        // argument is gone; a reference could then dangle.
        if (table == QLatin1String("tasks")) {
            co_await t.store->saveTask(Task(kId, QStringLiteral("Call the bank")));
            co_return co_await t.store->deleteTask(t.store->tasks().last());
        }
        if (table == QLatin1String("notes")) {
            co_await t.store->saveNote(Note(kId));
            co_return co_await t.store->deleteNote(t.store->notes().last());
        }
        if (table == QLatin1String("habits")) {
            co_await habits.save(Habit(kId, QStringLiteral("Run")));
            // Gives the habit a logged value, so that its deletion and undo involve habit_logs as
            // well.
            co_await habits.setValue(habits.habits().last(), t.clock.now().date(), 1);
            co_return co_await habits.deleteHabit(habits.habits().last());
        }
        if (table == QLatin1String("expenses")) {
            co_await money.save(Expense(kId, 12.5, QStringLiteral("food")));
            co_return co_await money.deleteExpense(money.expenses().last());
        }
        if (table == QLatin1String("expense_cats")) {
            co_await money.saveCat(ExpenseCategory(kId, QStringLiteral("Pets"), 1, 2, QStringLiteral("expense")));
            // Looked up by id because the default categories share this list.
            co_return co_await money.deleteCat(money.cat(kId));
        }
        if (table == QLatin1String("recurring")) {
            co_await money.saveRecurring(Recurring(kId, 800, QStringLiteral("bills"), t.clock.now().addDays(10)));
            co_return co_await money.deleteRecurring(money.recurring().last());
        }
        // Reached for "journal_entries", but also for any name not matched above, so a table added
        // to the list needs its own branch.
        co_await journal.save(JournalEntry(kId));
        co_return co_await journal.deleteEntry(journal.entries().first());
    }

    qint64 live(const QString &table)
    {
        // A table name cannot be bound as a parameter, so it is put into the text, while the id is
        // bound. The result is 1 for a live record and 0 for a deleted or absent one.
        return t.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE id=? AND del=0").arg(table), {kId})
            .value(0)
            .value(QStringLiteral("n"))
            .toLongLong();
    }
};

} // namespace

TEST_F(WipeUndoTest, HandlesFromBeforeAWipeDoNothingAfterIt)
{
    QList<DeletionPtr> before;
    for (const QString &table : tables)
        before << runTask(makeAndDelete(table));
    runTask(t.store->wipeAll());
    QList<DeletionPtr> after;
    for (const QString &table : tables)
        after << runTask(makeAndDelete(table));
    // Read after the new records are made and deleted, so any later rise can only come from an old
    // handle writing.
    const qint64 seq = t.store->seq();

    for (qsizetype i = 0; i < tables.size(); ++i) {
        runTask(before[i]->undo());
        EXPECT_EQ(live(tables[i]), 0) << tables[i].toStdString();
    }
    EXPECT_EQ(t.store->seq(), seq) << "an old handle wrote to the new data";
    // Habit values have their own table, so a revived log row would not show up in the count of
    // habits.
    EXPECT_EQ(t.query(QStringLiteral("SELECT COUNT(*) AS n FROM habit_logs WHERE del=0"))
                  .value(0)
                  .value(QStringLiteral("n")),
              qint64(0));

    // The new data's own handles still bring their records back.
    for (qsizetype i = 0; i < tables.size(); ++i) {
        runTask(after[i]->undo());
        EXPECT_EQ(live(tables[i]), 1) << tables[i].toStdString();
    }
}

// Both handles share the same callbacks and store and differ only in being made before or after
// the wipe, so the counter shows which of them still acts.
TEST_F(WipeUndoTest, AFinishFromBeforeAWipeDoesNothingAfterIt)
{
    // Captured by reference in the callback, so it has to outlive both handles.
    int finishes = 0;
    QPointer<DataStore> store(t.store.get());
    auto finish = [&finishes]() -> QCoro::Task<> {
        ++finishes;
        co_return;
    };
    auto nothing = []() -> QCoro::Task<> { co_return; };
    const DeletionPtr old = DataStore::deletion(store, nothing, finish);
    runTask(t.store->wipeAll());
    const DeletionPtr fresh = DataStore::deletion(store, nothing, finish);
    runTask(old->finish());
    EXPECT_EQ(finishes, 0);
    runTask(fresh->finish());
    EXPECT_EQ(finishes, 1);
}

} // namespace zelmo
