// A write that fails leaves every published list exactly as it was (the very
// same records), says nothing changed, and hands the failure to the caller.
#include "all_stores_fixture.h"
#include "data/sql_error.h"

#include <QSignalSpy>

namespace zelmo {

namespace {

// Failing tables are a state that lasts from failWrites to allowWrites. Test data must therefore
// be saved before expectNothingChanges is called, and the copies to be edited are taken from
// published records, so that they carry the id of a row that is already there.
struct FailedWriteTest : AllStoresTest {
    // Runs each operation against failing tables and checks that the lists
    // the snapshot reads stay the same and that the store stays silent.
    template<typename Snapshot>
    void expectNothingChanges(QObject *store, Snapshot snapshot, const QStringList &tables,
                              const QList<std::pair<const char *, Operation>> &operations)
    {
        failWrites(tables);
        // Taken once for all operations, so a change that one of them leaves behind also shows at
        // those that follow.
        const auto before = snapshot();
        for (const auto &[what, operation] : operations) {
            // A new spy for each operation counts from zero. The string form of the signal lets
            // one helper watch any QObject that has a changed() signal.
            QSignalSpy changed(store, SIGNAL(changed()));
            try {
                // The operation is only called here, when its tables already fail. runTask throws
                // what the task ended with, so a normal return means that the failure was lost.
                runTask(operation());
                ADD_FAILURE() << what << ": no failure reached the caller";
            } catch (const SqlError &e) {
                // The text tells the failure set up here from another SqlError, such as a broken
                // constraint, which could also leave the lists alone.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("disk full")))
                    << what << ": " << e.what();
            }
            EXPECT_TRUE(snapshot() == before) << what;
            EXPECT_EQ(changed.count(), 0) << what;
        }
        // A test may call this again with fewer tables, and a table still failing from the call
        // before would stop an operation too early.
        allowWrites(tables);
    }
};

} // namespace

TEST_F(FailedWriteTest, TasksNotesAndFilesStayAsTheyWere)
{
    Task repeating(QStringLiteral("r"), QStringLiteral("Water the plants"));
    repeating.repeat = QStringLiteral("daily");
    repeating.due = t.clock.now().addDays(-1);
    runTask(t.store->saveTasks({Task(QStringLiteral("a"), QStringLiteral("Call the bank")), repeating}));
    runTask(t.store->saveNote(Note(QStringLiteral("n"))));
    QTemporaryDir picked;
    QFile source(picked.filePath(QStringLiteral("lease.pdf")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("bytes") == 5);
    source.close();
    runTask(t.store->addFiles({source.fileName()}, QString()));
    const TaskPtr plain = t.store->tasks()[0];
    const TaskPtr daily = t.store->tasks()[1];
    const NotePtr note = t.store->notes()[0];
    const VaultFilePtr file = t.store->files()[0];
    // A copy keeps the id and leaves the published record alone, so saving it is a change to a
    // listed task, not a new one.
    Task renamed = *plain;
    renamed.title = QStringLiteral("Call the bank again");
    Note edited = *note;
    edited.body = QStringLiteral("Gate code 4411");
    VaultFile moved = *file;
    moved.folder = QStringLiteral("Home");

    DataStore &data = *t.store;
    auto snapshot = [&data] { return std::make_tuple(data.tasks(), data.notes(), data.files()); };
    expectNothingChanges(&data, snapshot, {QStringLiteral("tasks"), QStringLiteral("notes"), QStringLiteral("files")},
                         {{"saveTask, a new task",
                           [&] { return data.saveTask(Task(QStringLiteral("new"), QString())); }},
                          {"saveTask, a listed task", [&] { return data.saveTask(renamed); }},
                          {"saveTasks",
                           [&] {
                               // One new task and one listed task in a single call: neither may
                               // show up in the list if the write fails.
                               return data.saveTasks({Task(QStringLiteral("x"), QString()), renamed});
                           }},
                          {"toggleDone, a plain task", [&] { return data.toggleDone(plain); }},
                          {"toggleDone, a repeating task", [&] { return data.toggleDone(daily); }},
                          {"snooze", [&] { return data.snooze(plain, std::chrono::minutes(10)); }},
                          {"deleteTask", [&] { return settle(data.deleteTask(plain)); }},
                          {"saveNote", [&] { return data.saveNote(edited); }},
                          {"deleteNote", [&] { return settle(data.deleteNote(note)); }},
                          {"saveFileMeta", [&] { return data.saveFileMeta(moved); }},
                          {"deleteFile", [&] { return settle(data.deleteFile(file, true)); }}});
    // Deleted bytes could not be brought back, so the file must still be on disk when the delete
    // of its row fails.
    EXPECT_TRUE(QFile::exists(file->path));
    // The snapshots share their records with the store, so a record altered in place would still
    // compare equal to itself. Reading due through the kept pointer catches that.
    EXPECT_EQ(daily->due, repeating.due);
}

TEST_F(FailedWriteTest, HabitsAndTheirLogsStayAsTheyWere)
{
    Habit read(QStringLiteral("h"), QStringLiteral("Read"));
    read.created = t.clock.now().addDays(-3);
    runTask(habits.save(read));
    const HabitPtr habit = habits.habits().first();
    const QDate today = t.clock.now().date();
    // Today is now done and the days before it are open. The calls below can thus try both
    // directions: clearing a day that has a value and setting one that has none.
    runTask(habits.setValue(habit, today, 1));
    Habit renamed = *habit;
    renamed.name = QStringLiteral("Read a chapter");

    // Habits and logs are published apart. After a failed delete both must still be there, not
    // just one of them.
    auto snapshot = [this] { return std::make_tuple(habits.habits(), habits.logs()); };
    expectNothingChanges(&habits, snapshot, {QStringLiteral("habits"), QStringLiteral("habit_logs")},
                         {{"save, a new habit", [&] { return habits.save(Habit(QStringLiteral("new"), QString())); }},
                          {"save, a listed habit", [&] { return habits.save(renamed); }},
                          {"deleteHabit", [&] { return settle(habits.deleteHabit(habit)); }},
                          {"setValue, a new day", [&] { return habits.setValue(habit, today.addDays(-1), 1); }},
                          {"setValue 0, a done day", [&] { return habits.setValue(habit, today, 0); }},
                          {"toggle, a done day", [&] { return habits.toggle(habit, today); }},
                          {"toggle, an open day", [&] { return habits.toggle(habit, today.addDays(-2)); }}});
}

TEST_F(FailedWriteTest, MoneyListsStayAsTheyWere)
{
    Expense lunch(QStringLiteral("e"), 12.5, QStringLiteral("food"));
    lunch.date = t.clock.now();
    runTask(money.save(lunch));
    // A budget of 300 that is already saved lets the calls below try both a new amount and, with
    // nullopt, its removal.
    runTask(money.setBudget(QStringLiteral("food"), 300));
    // Due in two days, so not yet payable when saved. Moving the clock three days on, further
    // down, leaves it one day overdue for processRecurring.
    Recurring rent(QStringLiteral("r"), 900, QStringLiteral("bills"), t.clock.now().addDays(2));
    runTask(money.saveRecurring(rent));
    const ExpensePtr entry = money.expenses().first();
    const ExpenseCategoryPtr food = money.cat(QStringLiteral("food"));
    const RecurringPtr item = money.recurring().first();
    Expense dearer = *entry;
    dearer.amount = 14;
    ExpenseCategory renamed = *food;
    renamed.name = QStringLiteral("Groceries");
    // The payment comes due: booking it must not move it on unless the
    // booking is written.
    t.clock.set(t.clock.now().addDays(3));

    auto snapshot = [this] {
        return std::make_tuple(money.categories(), money.expenses(), money.budgets(), money.recurring());
    };
    const QStringList all{QStringLiteral("expenses"), QStringLiteral("expense_cats"), QStringLiteral("budgets"),
                          QStringLiteral("recurring")};
    expectNothingChanges(&money, snapshot, all,
                         {{"save, a new entry",
                           [&] { return money.save(Expense(QStringLiteral("new"), 1, QStringLiteral("fun"))); }},
                          {"save, a listed entry", [&] { return money.save(dearer); }},
                          {"deleteExpense", [&] { return settle(money.deleteExpense(entry)); }},
                          {"saveCat", [&] { return money.saveCat(renamed); }},
                          {"deleteCat", [&] { return settle(money.deleteCat(food)); }},
                          {"setBudget", [&] { return money.setBudget(QStringLiteral("food"), 400); }},
                          {"setBudget, none", [&] { return money.setBudget(QStringLiteral("food"), std::nullopt); }},
                          {"saveRecurring", [&] { return money.saveRecurring(rent); }},
                          {"deleteRecurring", [&] { return settle(money.deleteRecurring(item)); }},
                          {"processRecurring", [&] { return money.processRecurring(); }}});
    // A delete whose later steps fail after the entries moved in the file.
    expectNothingChanges(&money, snapshot, {QStringLiteral("expense_cats"), QStringLiteral("budgets")},
                         {{"deleteCat, part way", [&] { return settle(money.deleteCat(food)); }}});
    // The row in the database already says other, which proves that the first step was written and
    // the failure came after it.
    EXPECT_EQ(t.query(QStringLiteral("SELECT category FROM expenses WHERE id='e'"))
                  .value(0)
                  .value(QStringLiteral("category")),
              QStringLiteral("other"));
    // In memory the entry still has its old category: steps that went through before the failure
    // are not published.
    EXPECT_EQ(money.expenses().first()->category, QStringLiteral("food"));
}

TEST_F(FailedWriteTest, JournalEntriesStayAsTheyWere)
{
    JournalEntry walk(QStringLiteral("j"));
    walk.date = t.clock.now();
    walk.title = QStringLiteral("Walk");
    runTask(journal.save(walk));
    const JournalEntryPtr entry = journal.entries().first();
    JournalEntry later = *entry;
    later.date = t.clock.now().addDays(1);

    auto snapshot = [this] { return journal.entries(); };
    expectNothingChanges(&journal, snapshot, {QStringLiteral("journal_entries")},
                         {{"save, a new entry", [&] { return journal.save(JournalEntry(QStringLiteral("new"))); }},
                          {"save, a listed entry", [&] { return journal.save(later); }},
                          {"deleteEntry", [&] { return settle(journal.deleteEntry(entry)); }}});
    // Search runs after the failed saves and the failed delete. One hit for the lower-case word
    // shows that the entry titled Walk can still be found and has not been listed twice.
    EXPECT_EQ(journal.search(QStringLiteral("walk"), QStringLiteral("all")).size(), 1);
}

} // namespace zelmo
