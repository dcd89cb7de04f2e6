/*
 * Drives MoneyStore through its public calls under a clock the tests set by hand, and compares its
 * lists in memory with rows that SQL finds in the database. The first group follows recurring
 * items as they turn into expenses; the rest cover refused input, budgets, undone deletions,
 * calendar periods, summaries and CSV text. Due items are booked by processRecurring but also by
 * saveRecurring, by loading and after an undo, so a test must set the clock before the call it
 * means to observe. Ids derived from the item and its due time tie these paths together: a
 * repeated booking lands on the same row.
 */
#include "core/format_error.h"
#include "stores_fixture.h"
#include "support/diag_file.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>

// Budgets in failure messages.
inline void PrintTo(const std::pair<QString, double> &budget, std::ostream *os)
{
    *os << '"' << budget.first.toStdString() << "\": " << budget.second;
}

namespace zelmo {

namespace {

using MoneyStoreTest = StoresTest;

// The kind defaults to spending; income entries have to pass it, since neither the category nor
// the amount sets it here.
Expense expense(const QString &id, double amount, const QString &category, const QDateTime &date,
                const QString &kind = QStringLiteral("expense"))
{
    Expense e(id, amount, category);
    e.date = date;
    e.kind = kind;
    return e;
}

// The amount 499, the category bills and the note Phone are what the booked expenses are compared
// with, so a change here means changing those checks too.
Recurring recurring(const QString &id, const QString &freq, const QDateTime &next, bool active = true)
{
    Recurring item(id, 499, QStringLiteral("bills"), next);
    item.freq = freq;
    item.active = active;
    item.note = QStringLiteral("Phone");
    return item;
}

// Rebuilds the id a booking must get: the item's id and the due time in milliseconds since the
// epoch. It depends on when the occurrence was due and not on when it was booked, which is what
// lets a second booking replace the first.
QString bookedId(const QString &item, const QDateTime &due)
{
    return QStringLiteral("rec-%1-%2").arg(item).arg(due.toMSecsSinceEpoch());
}

// Keeps the order of the list, so comparing the result checks the sorting as well; expenses are
// expected newest first.
QStringList idsOf(const QList<ExpensePtr> &list)
{
    QStringList ids;
    for (const ExpensePtr &e : list)
        ids << e->id;
    return ids;
}

// Reads the categories straight from the database, past the lists in memory. The ids arrive as
// ready-quoted SQL text such as 't1','t2', and the answer follows the sorted ids, not the order
// they were passed in: with f1 named last, its category still comes first.
QStringList categoryOf(TempStore &t, const QString &ids)
{
    QStringList out;
    for (const Row &row :
         t.query(QStringLiteral("SELECT category FROM expenses WHERE id IN (%1) ORDER BY id").arg(ids)))
        out << row.value(QStringLiteral("category")).toString();
    return out;
}

} // namespace

// Each row saves one item, moves the clock to now and runs the bookings once. A month step keeps
// the day number and spills over when the month is too short: 31 January 2026 plus a month is 31
// February, which is 3 March after 28 days. The following step starts from that 3 March, so the
// item stays on the 3rd and doesn't return to the 31st. In the leap year the spill ends on 2
// March. A weekly step keeps the time of day, 09:00, across the clock change.
TEST_F(MoneyStoreTest, RecurringPaymentsBookEveryOccurrenceThatHasComeDue)
{
    const struct {
        const char *what;
        const char *freq;
        QDateTime next;
        QDateTime now;
        // Oldest first, the opposite of the store's list.
        QList<QDateTime> booked;
        // For a row that books nothing this equals next: neither a paused item nor one still ahead
        // is moved on.
        QDateTime after;
        bool active = true;
    } cases[] = {
        {"monthly on the 31st",
         "monthly",
         at(2026, 1, 31, 10, 0),
         at(2026, 3, 15, 12, 0),
         {at(2026, 1, 31, 10, 0), at(2026, 3, 3, 10, 0)},
         at(2026, 4, 3, 10, 0)},
        {"monthly on the 31st, leap year",
         "monthly",
         at(2028, 1, 31, 10, 0),
         at(2028, 3, 15, 12, 0),
         {at(2028, 1, 31, 10, 0), at(2028, 3, 2, 10, 0)},
         at(2028, 4, 2, 10, 0)},
        {"yearly on 29 February",
         "yearly",
         at(2024, 2, 29, 9, 0),
         at(2026, 3, 14, 9, 30),
         {at(2024, 2, 29, 9, 0), at(2025, 3, 1, 9, 0), at(2026, 3, 1, 9, 0)},
         at(2027, 3, 1, 9, 0)},
        {"weekly across the spring change",
         "weekly",
         at(2026, 3, 22, 9, 0),
         at(2026, 4, 5, 12, 0),
         {at(2026, 3, 22, 9, 0), at(2026, 3, 29, 9, 0), at(2026, 4, 5, 9, 0)},
         at(2026, 4, 12, 9, 0)},
        {"due this very moment",
         "daily",
         at(2026, 3, 14, 9, 30),
         at(2026, 3, 14, 9, 30),
         {at(2026, 3, 14, 9, 30)},
         at(2026, 3, 15, 9, 30)},
        {"not due yet", "monthly", at(2026, 3, 14, 9, 31), at(2026, 3, 14, 9, 30), {}, at(2026, 3, 14, 9, 31)},
        {"paused", "daily", at(2025, 3, 14, 9, 0), at(2026, 3, 14, 9, 30), {}, at(2025, 3, 14, 9, 0), false},
    };
    for (const auto &c : cases) {
        // A fresh database for each row, because r1 is used again and bookings left by the
        // previous row would be counted too.
        TempStore t2;
        SettingsService settings2(t2.clock);
        runTask(settings2.init(t2.folder));
        MoneyStore store(*t2.store, settings2);
        runTask(store.load());
        // Saving an active item books what is already due, so the clock stands a day before the
        // first due time here; otherwise the save and not processRecurring would do the work.
        t2.clock.set(c.next.addDays(-1));
        runTask(store.saveRecurring(recurring(QStringLiteral("r1"), QLatin1String(c.freq), c.next, c.active)));
        t2.clock.set(c.now);
        runTask(store.processRecurring());

        // Prepending turns booked round to match the store: 31 January, 3 March becomes 3 March,
        // 31 January.
        QStringList expected;
        for (const QDateTime &due : c.booked)
            expected.prepend(bookedId(QStringLiteral("r1"), due));
        EXPECT_EQ(idsOf(store.expenses()), expected) << c.what;
        // A booking takes over the item's amount, note and category and points back to it through
        // recurringId.
        for (const ExpensePtr &e : store.expenses()) {
            EXPECT_EQ(e->recurringId, std::optional<QString>(QStringLiteral("r1"))) << c.what;
            EXPECT_EQ(e->amount, 499) << c.what;
            EXPECT_EQ(e->note, QStringLiteral("Phone")) << c.what;
            EXPECT_EQ(e->category, QStringLiteral("bills")) << c.what;
            EXPECT_FALSE(e->autoMark || e->fileId) << c.what;
        }
        ASSERT_EQ(store.recurring().size(), 1) << c.what;
        EXPECT_EQ(store.recurring().first()->next, c.after) << c.what;
        // What is stored is what the next start reads.
        MoneyStore again(*t2.store, settings2);
        // Loading itself catches up due items, and the clock still stands at now, so this also
        // checks that a second pass adds nothing to what the first one booked.
        runTask(again.load());
        ASSERT_EQ(again.recurring().size(), 1) << c.what;
        EXPECT_EQ(again.recurring().first()->next, c.after) << c.what;
        EXPECT_EQ(again.expenses().size(), c.booked.size()) << c.what;
    }
}

// A paused item keeps its old due time, so switching it on books the whole gap: 14 December,
// January and February at 10:00 are past, while 14 March at 10:00 is still ahead of the fixture's
// clock and becomes next.
TEST_F(MoneyStoreTest, APausedItemResumedCatchesUpUnderTheSameIds)
{
    Recurring item = recurring(QStringLiteral("r1"), QStringLiteral("monthly"), at(2025, 12, 14, 10, 0), false);
    runTask(money.saveRecurring(item));
    EXPECT_TRUE(money.expenses().isEmpty());
    item.active = true;
    runTask(money.saveRecurring(item));
    EXPECT_EQ(idsOf(money.expenses()), (QStringList{bookedId(QStringLiteral("r1"), at(2026, 2, 14, 10, 0)),
                                                    bookedId(QStringLiteral("r1"), at(2026, 1, 14, 10, 0)),
                                                    bookedId(QStringLiteral("r1"), at(2025, 12, 14, 10, 0))}));
    EXPECT_EQ(money.recurring().first()->next, at(2026, 3, 14, 10, 0));

    // Booking an occurrence again (a failed save of the item, or another
    // device) replaces the entry.
    item.next = at(2026, 1, 14, 10, 0);
    // With next set back to 14 January, the January and February occurrences come due once more.
    // They land on their existing ids, so three entries remain instead of five, in the list and in
    // the table alike.
    runTask(money.saveRecurring(item));
    EXPECT_EQ(money.expenses().size(), 3);
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM expenses")).size(), 3);
}

// One call stops after 500 bookings of an item and stores how far it got, so a long gap takes
// repeated calls.
TEST_F(MoneyStoreTest, AnItemFarBehindCatchesUpFiveHundredAtATime)
{
    // Daily at 08:00 from 800 days ago up to today: 801 occurrences.
    const QDateTime first(t.clock.now().date().addDays(-800), QTime(8, 0));
    // The save makes the first pass by itself. It books days 0 to 499 counted from first, which
    // leaves next at day 500.
    runTask(money.saveRecurring(recurring(QStringLiteral("r1"), QStringLiteral("daily"), first)));
    EXPECT_EQ(money.expenses().size(), 500);
    EXPECT_EQ(money.recurring().first()->next, QDateTime(first.date().addDays(500), QTime(8, 0)));
    // The second pass takes the remaining days 500 to 800, 301 in number, and leaves the item due
    // tomorrow.
    runTask(money.processRecurring());
    EXPECT_EQ(money.expenses().size(), 801);
    EXPECT_EQ(money.recurring().first()->next, QDateTime(t.clock.now().date().addDays(1), QTime(8, 0)));
    EXPECT_EQ(money.expenses().first()->date, QDateTime(t.clock.now().date(), QTime(8, 0)));
}

// Two calls overlap on one item with four weekly due times behind the clock: 20 and 27 March, 3
// and 10 April.
TEST_F(MoneyStoreTest, OverlappingRunsNeitherSkipNorRepeatAnOccurrence)
{
    DiagFile log;
    runTask(money.saveRecurring(recurring(QStringLiteral("r1"), QStringLiteral("weekly"), at(2026, 3, 20, 9, 0))));
    t.clock.set(at(2026, 4, 10, 12, 0));
    int afterSecond = -1;
    // The lambda is a coroutine, and its captures live in the closure object rather than in the
    // coroutine frame, so twoRuns has to exist until runTask returns.
    auto twoRuns = [&]() -> QCoro::Task<> {
        // Both calls are made before either is awaited. A QCoro::Task starts running when it is
        // created, so the second call can arrive while the first is still at work.
        QCoro::Task<> first = money.processRecurring();
        QCoro::Task<> second = money.processRecurring();
        co_await std::move(second);
        afterSecond = int(money.expenses().size());
        co_await std::move(first);
    };
    runTask(twoRuns());
    const QStringList expected{bookedId(QStringLiteral("r1"), at(2026, 4, 10, 9, 0)),
                               bookedId(QStringLiteral("r1"), at(2026, 4, 3, 9, 0)),
                               bookedId(QStringLiteral("r1"), at(2026, 3, 27, 9, 0)),
                               bookedId(QStringLiteral("r1"), at(2026, 3, 20, 9, 0))};
    EXPECT_EQ(idsOf(money.expenses()), expected);
    EXPECT_EQ(afterSecond, 4); // the second call ends only after the run it asked for
    EXPECT_EQ(money.recurring().first()->next, at(2026, 4, 17, 9, 0));
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM expenses")).size(), 4);
    // Each occurrence was written once, and the item once.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit: saved expenses")).size(), 4);
    // One of the two lines is the save that set up the item; the other is its new due time,
    // written once for both runs.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit: saved recurring")).size(), 2);
}

// The item falls ten days behind, and its deletion starts while those ten occurrences are being
// booked.
TEST_F(MoneyStoreTest, AnItemDeletedWhileItIsBookedStaysDeleted)
{
    runTask(money.saveRecurring(recurring(QStringLiteral("r1"), QStringLiteral("daily"), t.clock.now().addDays(1))));
    const RecurringPtr item = money.recurring().first();
    t.clock.set(t.clock.now().addDays(10));
    DeletionPtr deletion;
    auto runAndDelete = [&]() -> QCoro::Task<> {
        // The run is started and left pending, so the deletion arrives in the middle of it. A run
        // that saved the item's new due time afterwards could bring the item back, which the
        // checks below rule out.
        QCoro::Task<> run = money.processRecurring();
        QCoro::Task<DeletionPtr> remove = money.deleteRecurring(item);
        deletion = co_await std::move(remove);
        co_await std::move(run);
    };
    runTask(runAndDelete());
    EXPECT_TRUE(money.recurring().isEmpty());
    // The query filters on del because a deleted row is marked and may still be in the table.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM recurring WHERE del=0")).size(), 0);
    // An upper bound and not a fixed number: how many occurrences were written before the deletion
    // cut in depends on how the two tasks interleave.
    EXPECT_LT(money.expenses().size(), 10);

    runTask(deletion->undo());
    ASSERT_EQ(money.recurring().size(), 1);
    EXPECT_EQ(money.expenses().size(), 10); // the undo's reload books the rest
}

// The archive holds r1 due in one day. The clock then moves three days on, so three occurrences
// are due when the restore begins.
TEST_F(MoneyStoreTest, BookingsWaitWhileARestoreReplacesTheItems)
{
    runTask(money.saveRecurring(recurring(QStringLiteral("r1"), QStringLiteral("daily"), t.clock.now().addDays(1))));
    QTemporaryDir saved;
    const QString archive = saved.filePath(QStringLiteral("backup.zip"));
    runTask(t.store->exportBackup(archive, {}));
    t.clock.set(t.clock.now().addDays(3));
    // Held without being awaited, so that the restore is still open during the next call.
    auto restore = t.store->importBackup(archive);
    // Neither booked on the items being replaced nor failed by the restore.
    runTask(money.processRecurring());
    runTask(std::move(restore));
    EXPECT_TRUE(money.expenses().isEmpty());
    EXPECT_TRUE(t.query(QStringLiteral("SELECT id FROM expenses")).isEmpty());
    // With the restore finished, the same call books the occurrences of days one, two and three.
    runTask(money.processRecurring());
    EXPECT_EQ(money.expenses().size(), 3);
}

// Rows that can't be decoded are dropped one by one, and the same load still books r1 for 20 March
// and 20 April.
TEST_F(MoneyStoreTest, LoadingBooksWhatCameDueAndSkipsRowsItCannotRead)
{
    DiagFile log;
    runTask(money.saveRecurring(recurring(QStringLiteral("r1"), QStringLiteral("monthly"), at(2026, 3, 20, 9, 0))));
    // Plain SQL goes past the checks that saving makes. 9e999 is beyond the range of a double, so
    // SQLite reads it as infinity; the other row has no date.
    t.query(
        QStringLiteral("INSERT INTO expenses (id, amount, kind, category, method, date) VALUES "
                       "('bad', 9e999, 'expense', 'food', 'Cash', 1), ('nodate', 5, 'expense', 'food', 'Cash', NULL)"));
    t.query(QStringLiteral("INSERT INTO budgets (category, amount) VALUES ('food', 'lots')"));
    t.clock.set(at(2026, 4, 21, 9, 0));
    runTask(t.store->reload());
    EXPECT_EQ(idsOf(money.expenses()), (QStringList{bookedId(QStringLiteral("r1"), at(2026, 4, 20, 9, 0)),
                                                    bookedId(QStringLiteral("r1"), at(2026, 3, 20, 9, 0))}));
    // Damage in the expenses and budgets must not keep the categories from loading.
    EXPECT_EQ(money.categories().size(), 10);
    EXPECT_TRUE(money.budgets().isEmpty());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/money_store:load: FormatError")).size(), 1);
    EXPECT_EQ(log.text().count(QStringLiteral("data/money_store:load")), 1); // later ones counted quietly
}

// NaN, infinity and a date in the year 10000 must raise FormatError before the store changes.
// runTask passes the task's exception on to the caller, where EXPECT_THROW catches it.
TEST_F(MoneyStoreTest, AmountsThatAreNotNumbersAreRefusedBeforeAnyWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Counts notifications over the whole test. The single one expected at the end belongs to the
    // valid budget of 2000; a refused call must not announce a change.
    QSignalSpy changed(&money, &MoneyStore::changed);
    EXPECT_THROW(runTask(money.save(expense(QStringLiteral("e"), nan, QStringLiteral("food"), at(2026, 3, 1)))),
                 FormatError);
    Recurring item = recurring(QStringLiteral("r"), QStringLiteral("monthly"), at(2026, 4, 1));
    item.amount = inf;
    EXPECT_THROW(runTask(money.saveRecurring(item)), FormatError);
    EXPECT_THROW(runTask(money.save(expense(QStringLiteral("e"), 5, QStringLiteral("food"), at(10000, 1, 1)))),
                 FormatError);
    runTask(money.setBudget(QStringLiteral("food"), 2000));
    // A refused value leaves the old budget in force, where std::nullopt would remove it.
    EXPECT_THROW(runTask(money.setBudget(QStringLiteral("food"), nan)), FormatError);
    EXPECT_EQ(money.budget(QStringLiteral("food")), std::optional<double>(2000));
    EXPECT_TRUE(money.expenses().isEmpty() && money.recurring().isEmpty());
    EXPECT_TRUE(t.query(QStringLiteral("SELECT id FROM expenses UNION SELECT id FROM recurring")).isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

// Budgets keep the order in which their categories were first set: raising food from 3000 to 3500
// leaves it in front.
TEST_F(MoneyStoreTest, BudgetsAreSetRemovedAndKeptInOrder)
{
    runTask(money.setBudget(QStringLiteral("food"), 3000));
    // A null QString is a key like the others here, with a budget of its own.
    runTask(money.setBudget(QString(), 5000));
    runTask(money.setBudget(QStringLiteral("fun"), 800));
    runTask(money.setBudget(QStringLiteral("food"), 3500));
    EXPECT_EQ(money.budgets(),
              (MoneyStore::Budgets{{QStringLiteral("food"), 3500}, {QString(), 5000}, {QStringLiteral("fun"), 800}}));
    // Zero and std::nullopt both remove a budget; zero isn't kept as a limit of nothing.
    runTask(money.setBudget(QStringLiteral("food"), 0));
    runTask(money.setBudget(QStringLiteral("fun"), std::nullopt));
    EXPECT_EQ(money.budgets(), (MoneyStore::Budgets{{QString(), 5000}}));
    // Reads the database again, to show that the removals were stored and not just applied to the
    // list.
    runTask(money.load());
    EXPECT_EQ(money.budget(QString()), std::optional<double>(5000));
    EXPECT_FALSE(money.budget(QStringLiteral("food")));
}

// The list is newest first, so a of 10 March stands behind b of 12 March, and the undo must return
// it to that place.
TEST_F(MoneyStoreTest, DeletingAnExpenseCanBeUndone)
{
    runTask(money.save(expense(QStringLiteral("a"), 120, QStringLiteral("food"), at(2026, 3, 10))));
    runTask(money.save(expense(QStringLiteral("b"), 80, QStringLiteral("fun"), at(2026, 3, 12))));
    const ExpensePtr a = money.expenses().last();
    DeletionPtr deletion = runTask(money.deleteExpense(a));
    EXPECT_EQ(idsOf(money.expenses()), QStringList{QStringLiteral("b")});
    runTask(deletion->undo());
    EXPECT_EQ(idsOf(money.expenses()), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(money.expenses().last()->amount, 120);
}

// Deleting transport moves its entries to other and drops its budget, while the recurring item
// keeps the old category. The undo then has to tell entries that still stand as the move left them
// from those saved since.
TEST_F(MoneyStoreTest, DeletingACategoryMovesItsEntriesAndUndoMovesBackTheUntouchedOnes)
{
    for (const char *id : {"t1", "t2", "t3"})
        runTask(money.save(expense(QLatin1String(id), 50, QStringLiteral("transport"), at(2026, 3, 10))));
    runTask(money.save(
        expense(QStringLiteral("s1"), 9000, QStringLiteral("salary"), at(2026, 3, 1), QStringLiteral("income"))));
    runTask(money.save(expense(QStringLiteral("f1"), 20, QStringLiteral("food"), at(2026, 3, 2))));
    runTask(money.setBudget(QStringLiteral("transport"), 1000));
    Recurring bus = recurring(QStringLiteral("bus"), QStringLiteral("monthly"), at(2026, 4, 1));
    bus.category = QStringLiteral("transport");
    runTask(money.saveRecurring(bus));

    DeletionPtr deletion = runTask(money.deleteCat(money.cat(QStringLiteral("transport"))));
    EXPECT_FALSE(money.cat(QStringLiteral("transport")));
    EXPECT_FALSE(money.budget(QStringLiteral("transport")));
    // Sorted by id, f1 leads with its own food, followed by the three moved entries.
    EXPECT_EQ(categoryOf(t, QStringLiteral("'t1','t2','t3','f1'")),
              (QStringList{QStringLiteral("food"), QStringLiteral("other"), QStringLiteral("other"),
                           QStringLiteral("other")}));
    for (const ExpensePtr &e : money.expenses())
        EXPECT_NE(e->category, QStringLiteral("transport")) << e->id.toStdString();
    EXPECT_EQ(money.recurring().first()->category, QStringLiteral("transport"));

    // An entry edited after the move keeps what it was given.
    Expense t2 = **std::find_if(money.expenses().begin(), money.expenses().end(),
                                [](const ExpensePtr &e) { return e->id == QLatin1String("t2"); });
    // t2 is a copy taken after the move, so saving it writes the category other back along with
    // the new note. That counts as an edit although the category is the same.
    t2.note = QStringLiteral("Taxi home");
    runTask(money.save(t2));

    runTask(deletion->undo());
    EXPECT_EQ(money.cat(QStringLiteral("transport"))->name, QStringLiteral("Transport"));
    EXPECT_EQ(money.budget(QStringLiteral("transport")), std::optional<double>(1000));
    // t1 and t3 return to transport; the later save keeps t2 in other.
    EXPECT_EQ(categoryOf(t, QStringLiteral("'t1','t2','t3'")),
              (QStringList{QStringLiteral("transport"), QStringLiteral("other"), QStringLiteral("transport")}));

    // An income category hands its entries to other_income instead of other.
    runTask(money.deleteCat(money.cat(QStringLiteral("salary"))));
    EXPECT_EQ(categoryOf(t, QStringLiteral("'s1'")), QStringList{QStringLiteral("other_income")});
}

// A range runs from its start up to but not including its end, and both are local midnights.
// Negative offsets count whole periods back from the one that holds now.
TEST_F(MoneyStoreTest, PeriodsGiveCalendarRanges)
{
    auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    t.clock.set(at(2026, 3, 31, 18, 0)); // a Tuesday; the clocks went forward on Sunday the 29th
    const struct {
        const char *what;
        Period period;
        int offset;
        Range expected;
        // Counted by the calendar and not by elapsed time. The week of 23 March has 167 hours
        // because one is lost on the 29th; dividing by 24 and dropping the rest would give 6
        // instead of 7.
        int days;
    } cases[] = {
        {"today", Period::today, 0, {day(2026, 3, 31), day(2026, 4, 1)}, 1},
        {"yesterday", Period::today, -1, {day(2026, 3, 30), day(2026, 3, 31)}, 1},
        {"the day of the change", Period::today, -2, {day(2026, 3, 29), day(2026, 3, 30)}, 1},
        {"this week from Monday", Period::week, 0, {day(2026, 3, 30), day(2026, 4, 6)}, 7},
        {"last week, across the change", Period::week, -1, {day(2026, 3, 23), day(2026, 3, 30)}, 7},
        {"last month on the 31st", Period::month, -1, {day(2026, 2, 1), day(2026, 3, 1)}, 28},
        {"this month", Period::month, 0, {day(2026, 3, 1), day(2026, 4, 1)}, 31},
        {"three months back, across the year", Period::month, -3, {day(2025, 12, 1), day(2026, 1, 1)}, 31},
        {"this year", Period::year, 0, {day(2026, 1, 1), day(2027, 1, 1)}, 365},
        {"last year", Period::year, -1, {day(2025, 1, 1), day(2026, 1, 1)}, 365},
        {"all without entries ignores the offset", Period::all, 5, {day(2026, 3, 31), day(2026, 4, 1)}, 1},
        {"custom without a range", Period::custom, -4, {day(2026, 3, 1), day(2026, 4, 1)}, 31},
    };
    // Stepping back a month from 31 March must give February and not spill over into March. Custom
    // without a range falls back to the current month, and all without entries falls back to
    // today; both ignore their offset.
    for (const auto &c : cases) {
        const Range range = money.rangeFor(c.period, c.offset);
        EXPECT_EQ(range.start, c.expected.start) << c.what;
        EXPECT_EQ(range.end, c.expected.end) << c.what;
        EXPECT_EQ(range.days(), c.days) << c.what;
    }
    const Range given{at(2026, 1, 5, 0, 0), at(2026, 1, 9, 0, 0)};
    EXPECT_EQ(money.rangeFor(Period::custom, 0, given), given);

    // Day numbers follow Qt, where 7 is Sunday, so the week around Tuesday the 31st now begins on
    // the 29th instead of the 30th.
    runTask(settings.set(QStringLiteral("weekStart"), 7));
    EXPECT_EQ(money.rangeFor(Period::week, 0).start, day(2026, 3, 29));

    // Dated after now. It may neither push the start of all beyond today nor stretch its end past
    // 1 April.
    runTask(money.save(expense(QStringLiteral("later"), 5, QStringLiteral("food"), at(2026, 6, 1))));
    runTask(money.save(expense(QStringLiteral("today"), 5, QStringLiteral("food"), at(2026, 3, 31, 8, 0))));
    EXPECT_EQ(money.rangeFor(Period::all, 0).start, day(2026, 3, 31));
    // The oldest entry sets the start, cut down to midnight: 10 January 15:00 becomes 10 January
    // 00:00.
    runTask(money.save(expense(QStringLiteral("first"), 5, QStringLiteral("food"), at(2026, 1, 10, 15, 0))));
    EXPECT_EQ(money.rangeFor(Period::all, 0), (Range{day(2026, 1, 10), day(2026, 4, 1)}));
}

// Entries sit on the edges of March: first at the midnight that opens it, late one minute before
// it ends, and edge exactly on the end, which belongs to April.
TEST_F(MoneyStoreTest, SummariesTotalTheirRangeOnly)
{
    auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    runTask(money.save(expense(QStringLiteral("edge"), 999, QStringLiteral("food"), day(2026, 4, 1))));
    runTask(money.save(expense(QStringLiteral("first"), 10, QStringLiteral("food"), day(2026, 3, 1))));
    runTask(money.save(expense(QStringLiteral("big-old"), 300, QStringLiteral("bills"), at(2026, 3, 5, 9, 0))));
    runTask(money.save(expense(QStringLiteral("big-new"), 300, QStringLiteral("fun"), at(2026, 3, 20, 9, 0))));
    runTask(money.save(expense(QStringLiteral("lunch"), 45.5, QStringLiteral("food"), at(2026, 3, 20, 13, 0))));
    runTask(money.save(expense(QStringLiteral("pay"), 5000, QStringLiteral("salary"), at(2026, 3, 25, 9, 0),
                               QStringLiteral("income"))));
    runTask(money.save(expense(QStringLiteral("late"), 1, QStringLiteral("food"), at(2026, 3, 31, 23, 59))));

    const Summary march = money.summarize({day(2026, 3, 1), day(2026, 4, 1)});
    // Five expenses and the income; edge is left out.
    EXPECT_EQ(march.count, 6);
    EXPECT_DOUBLE_EQ(march.spent, 10 + 300 + 300 + 45.5 + 1);
    EXPECT_DOUBLE_EQ(march.income, 5000);
    EXPECT_DOUBLE_EQ(march.balance(), 5000 - 656.5);
    // Two expenses tie at 300 and the newer one wins. The income of 5000 isn't considered.
    EXPECT_EQ(march.largest->id, QStringLiteral("big-new"));
    // Spending alone is split up, so salary has no key here and 25 March has none in byDay. Food
    // adds up 10, 45.5 and 1.
    EXPECT_EQ(march.byCategory, (QMap<QString, double>{{QStringLiteral("bills"), 300},
                                                       {QStringLiteral("food"), 56.5},
                                                       {QStringLiteral("fun"), 300}}));
    EXPECT_EQ(march.byDay, (QMap<QDate, double>{{QDate(2026, 3, 1), 10},
                                                {QDate(2026, 3, 5), 300},
                                                {QDate(2026, 3, 20), 345.5},
                                                {QDate(2026, 3, 31), 1}}));

    const Summary april = money.summarize({day(2026, 4, 1), day(2026, 5, 1)});
    EXPECT_EQ(april.count, 1);
    EXPECT_EQ(april.largest->id, QStringLiteral("edge"));
    // With nothing in the range largest is null, so it must be tested before use.
    const Summary empty = money.summarize({day(2026, 5, 1), day(2026, 6, 1)});
    EXPECT_FALSE(empty.largest);
    EXPECT_EQ(empty.count, 0);

    // The date picks its month, whichever day it is: the 31st and the 2nd both mean March. A
    // category narrows the total, and one without spending gives 0.
    EXPECT_DOUBLE_EQ(money.spentInMonth(QDate(2026, 3, 31)), 656.5);
    EXPECT_DOUBLE_EQ(money.spentInMonth(QDate(2026, 3, 2), QStringLiteral("food")), 56.5);
    EXPECT_DOUBLE_EQ(money.spentInMonth(QDate(2026, 3, 2), QStringLiteral("health")), 0);
}

// Category and note come quoted even when plain or empty, the method just when it holds a comma, a
// quote or a line break, and quotes inside are doubled. Amounts carry neither the symbol nor the
// grouping that fmt adds.
TEST_F(MoneyStoreTest, CsvQuotesTextsAndWritesShortestAmounts)
{
    runTask(settings.set(QStringLiteral("currency"), QStringLiteral("$")));
    EXPECT_EQ(money.symbol(), QStringLiteral("$"));
    EXPECT_EQ(money.fmt(1234.5), QStringLiteral("$1,234.5"));

    QList<ExpensePtr> entries;
    // Builds an entry without listing it, so that the income can still be changed; list then
    // appends a copy. The time 23:30 must not show, as the CSV gives just the day.
    auto add = [&](double amount, const QString &method, const QString &note,
                   const QString &category = QStringLiteral("food")) {
        Expense e = expense(QStringLiteral("e%1").arg(entries.size()), amount, category, at(2026, 3, 14, 23, 30));
        e.method = method;
        e.note = note;
        return e;
    };
    auto list = [&entries](const Expense &e) { entries << std::make_shared<const Expense>(e); };
    list(add(12, QStringLiteral("Cash"), QStringLiteral("Said \"hi\"")));
    Expense income = add(1234.5, QStringLiteral("Card, Visa"), QString(), QStringLiteral("salary"));
    income.kind = QStringLiteral("income");
    // A custom name takes the place of the category's name in the CSV.
    income.customName = QStringLiteral("The \"big\" one");
    list(income);
    list(add(0.1, QStringLiteral("Pay\"tm"), QStringLiteral("a,b")));
    list(add(-3.25, QStringLiteral("UPI\nline"), QStringLiteral("two\nlines")));
    // No category has this id, so there is no name to show and the id itself is written.
    list(add(1e21, QStringLiteral("Bank"), QString(), QStringLiteral("gone-on-phone")));
    list(add(0.000001, QStringLiteral("Cash"), QString()));
    // This sum isn't exactly 0.3, and the shortest text that reads back as the same double is
    // 0.30000000000000004. Whole amounts get .0, and even 1e21 and 0.000001 are written out
    // without an exponent.
    list(add(0.1 + 0.2, QStringLiteral("Cash"), QString()));

    EXPECT_EQ(money.toCsv(entries),
              QStringLiteral("Date,Type,Category,Amount,Method,Note\n"
                             "2026-03-14,expense,\"Food\",12.0,Cash,\"Said \"\"hi\"\"\"\n"
                             "2026-03-14,income,\"The \"\"big\"\" one\",1234.5,\"Card, Visa\",\"\"\n"
                             "2026-03-14,expense,\"Food\",0.1,\"Pay\"\"tm\",\"a,b\"\n"
                             "2026-03-14,expense,\"Food\",-3.25,\"UPI\nline\",\"two\nlines\"\n"
                             "2026-03-14,expense,\"gone-on-phone\",1000000000000000000000.0,Bank,\"\"\n"
                             "2026-03-14,expense,\"Food\",0.000001,Cash,\"\"\n"
                             "2026-03-14,expense,\"Food\",0.30000000000000004,Cash,\"\"\n"));
    // An empty list still gives the header with its line break.
    EXPECT_EQ(money.toCsv({}), QStringLiteral("Date,Type,Category,Amount,Method,Note\n"));
}

} // namespace zelmo
