// Each store says, next to changed(), which list changed and which ids.
#include "all_stores_fixture.h"

#include <QFile>
#include <QSignalSpy>

namespace zelmo {

namespace {

// One list signal as it was heard.
struct Heard {
    // The label given to listen, not a name read from the signal.
    QString list;
    ChangeSet changes;
    bool operator==(const Heard &other) const = default;
};

// GoogleTest finds this function through the namespace of Heard and uses it to print a failed
// comparison; without it the output would be raw bytes. It has to stay in the same namespace as
// the type.
void PrintTo(const Heard &heard, std::ostream *os)
{
    *os << heard.list.toStdString() << ' ';
    PrintTo(heard.changes, os);
}

// The result is a set, so the order in which a test names the ids does not matter.
QSet<QString> ids(std::initializer_list<const char *> names)
{
    QSet<QString> out;
    for (const char *name : names)
        out.insert(QLatin1String(name));
    return out;
}

// Fills only the added ids and leaves the rest of the change set at its defaults. Comparing with
// it therefore also checks that nothing was reported as updated or removed.
Heard added(const char *list, std::initializer_list<const char *> names)
{
    return {QLatin1String(list), {.added = ids(names)}};
}

Heard updated(const char *list, std::initializer_list<const char *> names)
{
    return {QLatin1String(list), {.updated = ids(names)}};
}

Heard removed(const char *list, std::initializer_list<const char *> names)
{
    return {QLatin1String(list), {.removed = ids(names)}};
}

// The change set for a list that was read anew, as after a load or reload, when no single ids are
// named.
Heard everything(const char *list)
{
    return {QLatin1String(list), ChangeSet::all()};
}

// Collects the list signals of a store in one sequence. The tests first call listen for each
// signal of interest, then pass expectHeard a table of operations with the signals each should
// cause.
struct ChangeSetsTest : AllStoresTest {
    // In order of arrival across the lists, so a test also fixes which list reports first.
    QList<Heard> heard;

    // Takes the signal as a member pointer, so one function serves the different store classes.
    // The label is copied into the handler, and the connection ends with the store, which is its
    // context object.
    template<typename Store>
    void listen(Store *store, void (Store::*signal)(const ChangeSet &), const char *list)
    {
        const QString name = QLatin1String(list);
        QObject::connect(store, signal, store, [this, name](const ChangeSet &changes) {
            heard << Heard{name, changes};
        });
    }

    // Runs the operations in turn, each heard alone, and checks that
    // changed() came as often as before.
    void expectHeard(QObject *store, const QList<std::tuple<const char *, Operation, QList<Heard>>> &cases)
    {
        // Cases share one store and build on each other: a record added by one is updated or
        // removed by a later one, so their order matters. A failed expectation does not stop the
        // rest, and the case's text tells which one failed.
        for (const auto &[what, operation, expected] : cases) {
            heard.clear();
            // The string form of the signal is needed because store is a plain QObject here;
            // changed() is looked up by name at run time.
            QSignalSpy changed(store, SIGNAL(changed()));
            runTask(operation());
            // Compares the whole sequence, so a missing, additional or reordered signal fails the
            // case. An empty expected list means that no list signal may come, while changed() is
            // still required below.
            EXPECT_EQ(heard, expected) << what;
            EXPECT_GE(changed.count(), 1) << what;
        }
    }

    // Returns null when no record has the id, so a case may only ask for one that exists at that
    // point of the sequence.
    template<typename Ptr>
    static Ptr listed(const QList<Ptr> &list, const char *id)
    {
        for (const Ptr &record : list)
            if (record->id == QLatin1String(id))
                return record;
        return nullptr;
    }

    // Called inside the operations, so the lookup happens when a case runs and sees the record as
    // the cases before it left it.
    TaskPtr task(const char *id) const { return listed(t.store->tasks(), id); }
};

} // namespace

TEST_F(ChangeSetsTest, TheDataStoreNamesTheTasksAndNotesOfEachOperation)
{
    DataStore &data = *t.store;
    listen(&data, &DataStore::tasksChanged, "tasks");
    listen(&data, &DataStore::notesChanged, "notes");
    listen(&data, &DataStore::filesChanged, "files");
    Task renamed(QStringLiteral("a"), QStringLiteral("Renamed"));
    // Whether an id counts as added or updated depends on the list at that moment. The batch shows
    // it: b and c are new while a is already listed, and the three arrive in one signal, not
    // three.
    expectHeard(&data,
                {
                    {"a new task",
                     [&] { return data.saveTask(Task(QStringLiteral("a"), QString())); },
                     {added("tasks", {"a"})}},
                    {"the same task again", [&] { return data.saveTask(renamed); }, {updated("tasks", {"a"})}},
                    {"a batch, one of them listed",
                     [&] {
                         return data.saveTasks(
                             {Task(QStringLiteral("b"), QString()), Task(QStringLiteral("c"), QString()), renamed});
                     },
                     {{QStringLiteral("tasks"), {.added = ids({"b", "c"}), .updated = ids({"a"})}}}},
                    {"toggleDone", [&] { return data.toggleDone(task("a")); }, {updated("tasks", {"a"})}},
                    {"snooze",
                     [&] { return data.snooze(task("b"), std::chrono::minutes(5)); },
                     {updated("tasks", {"b"})}},
                    {"deleteTask", [&] { return settle(data.deleteTask(task("c"))); }, {removed("tasks", {"c"})}},
                    {"a new note", [&] { return data.saveNote(Note(QStringLiteral("n"))); }, {added("notes", {"n"})}},
                    {"the same note again",
                     [&] { return data.saveNote(Note(QStringLiteral("n"))); },
                     {updated("notes", {"n"})}},
                    {"deleteNote",
                     [&] { return settle(data.deleteNote(data.notes().first())); },
                     {removed("notes", {"n"})}},
                    {"a reload",
                     [&] { return data.reload(); },
                     {everything("tasks"), everything("notes"), everything("files")}},
                });
    // Of a, b and c only c was deleted, and the reload at the end must bring back the other two.
    EXPECT_EQ(data.tasks().size(), 2);
}

TEST_F(ChangeSetsTest, TheDataStoreNamesItsVaultFiles)
{
    DataStore &data = *t.store;
    listen(&data, &DataStore::filesChanged, "files");
    QTemporaryDir picked;
    const QString path = picked.filePath(QStringLiteral("scan.pdf"));
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("x") == 1);
    // Closing writes out the buffered byte, so the file is complete before the store copies it.
    source.close();

    // The same path given twice makes two separate files with ids of their own, reported together
    // in one signal.
    runTask(data.addFiles({path, path}, QString()));
    ASSERT_EQ(data.files().size(), 2);
    // The store chooses these ids, so they are read back here for the expectations that follow.
    const QString first = data.files()[0]->id;
    const QString second = data.files()[1]->id;
    EXPECT_EQ(heard, (QList<Heard>{{QStringLiteral("files"), {.added = {first, second}}}}));
    VaultFile moved = *data.files()[0];
    moved.folder = QStringLiteral("Home");
    // Whatever this call signals is dropped when expectHeard clears the list before its first
    // case. The file is added here so that the last check can find it still listed after the
    // deletion.
    const VaultFilePtr media = runTask(data.addJournalFile(path));
    expectHeard(&data, {
                           {"saveFileMeta",
                            [&] { return data.saveFileMeta(moved); },
                            {{QStringLiteral("files"), {.updated = {first}}}}},
                           {"deleteFile",
                            [&] { return settle(data.deleteFile(data.files()[1])); },
                            {{QStringLiteral("files"), {.removed = {second}}}}},
                       });
    EXPECT_EQ(data.files().first()->folder, QStringLiteral("Home"));
    EXPECT_EQ(data.files().last(), media);
}

TEST_F(ChangeSetsTest, TheHabitStoreNamesTheHabitWhoseRecordOrLogChanged)
{
    listen(&habits, &HabitStore::habitsChanged, "habits");
    const QDate today = t.clock.now().date();
    // Looks the habit up anew at each call, because a save or load can put a different object in
    // the list and an earlier pointer would be out of date.
    auto theHabit = [this] { return habits.habits().first(); };
    // setValue and toggle change the log of a day and not the habit's own record, yet both are
    // reported as an update of that habit.
    expectHeard(&habits,
                {
                    {"a new habit",
                     [&] { return habits.save(Habit(QStringLiteral("h"), QStringLiteral("Read"))); },
                     {added("habits", {"h"})}},
                    {"the same habit again",
                     [&] { return habits.save(Habit(QStringLiteral("h"), QStringLiteral("Read more"))); },
                     {updated("habits", {"h"})}},
                    {"setValue", [&] { return habits.setValue(theHabit(), today, 1); }, {updated("habits", {"h"})}},
                    {"toggle", [&] { return habits.toggle(theHabit(), today); }, {updated("habits", {"h"})}},
                    {"a load", [&] { return habits.load(); }, {everything("habits")}},
                    {"deleteHabit", [&] { return settle(habits.deleteHabit(theHabit())); }, {removed("habits", {"h"})}},
                });
}

TEST_F(ChangeSetsTest, TheMoneyStoreNamesEntriesCategoriesBudgetsAndPayments)
{
    listen(&money, &MoneyStore::expensesChanged, "expenses");
    listen(&money, &MoneyStore::categoriesChanged, "categories");
    listen(&money, &MoneyStore::budgetsChanged, "budgets");
    listen(&money, &MoneyStore::recurringChanged, "recurring");
    // Builds a fresh entry for each call, so saving e1 twice tests recognition by id rather than
    // by object.
    auto entry = [this](const char *id) {
        Expense e(QLatin1String(id), 20, QStringLiteral("travel"));
        e.date = t.clock.now();
        return e;
    };
    const QDateTime now = t.clock.now();
    // Due in three days, so saving it books nothing. Its copy below has the same id but is due
    // now, which makes the second save an update that also books an expense.
    Recurring later(QStringLiteral("r"), 50, QStringLiteral("travel"), now.addDays(3));
    Recurring due = later;
    due.next = now;
    // A booked payment gets an id made of rec-, the id of the recurring record and its due time in
    // milliseconds, so the test can work it out in advance.
    const QString booked = QStringLiteral("rec-r-%1").arg(now.toMSecsSinceEpoch());
    // The sequence carries state: e1 is deleted early, so when the category goes only e2 and the
    // booked payment are left to move. The overall budget is listed under an empty id. Removing
    // the travel budget after deleteCat has dropped it gives no list signal.
    expectHeard(&money,
                {
                    {"saveCat",
                     [&] {
                         return money.saveCat(ExpenseCategory(QStringLiteral("travel"), QStringLiteral("Travel"), 1, 2,
                                                              QStringLiteral("expense")));
                     },
                     {added("categories", {"travel"})}},
                    {"a new entry", [&] { return money.save(entry("e1")); }, {added("expenses", {"e1"})}},
                    {"the same entry again", [&] { return money.save(entry("e1")); }, {updated("expenses", {"e1"})}},
                    {"another entry", [&] { return money.save(entry("e2")); }, {added("expenses", {"e2"})}},
                    {"deleteExpense",
                     [&] { return settle(money.deleteExpense(listed(money.expenses(), "e1"))); },
                     {removed("expenses", {"e1"})}},
                    {"a new budget",
                     [&] { return money.setBudget(QStringLiteral("travel"), 100); },
                     {added("budgets", {"travel"})}},
                    {"the overall budget",
                     [&] { return money.setBudget(QString(), 900); },
                     {{QStringLiteral("budgets"), {.added = {QString()}}}}},
                    {"a changed budget",
                     [&] { return money.setBudget(QStringLiteral("travel"), 120); },
                     {updated("budgets", {"travel"})}},
                    {"a payment not due", [&] { return money.saveRecurring(later); }, {added("recurring", {"r"})}},
                    {"the payment due now: saved, booked, moved on",
                     [&] { return money.saveRecurring(due); },
                     {updated("recurring", {"r"}),
                      {QStringLiteral("expenses"), {.added = {booked}}},
                      updated("recurring", {"r"})}},
                    {"deleteCat moves the entries and drops the budget",
                     [&] { return settle(money.deleteCat(money.cat(QStringLiteral("travel")))); },
                     {{QStringLiteral("expenses"), {.updated = {QStringLiteral("e2"), booked}}},
                      removed("categories", {"travel"}),
                      removed("budgets", {"travel"})}},
                    {"no budget to remove",
                     [&] { return money.setBudget(QStringLiteral("travel"), std::nullopt); },
                     {}},
                    {"deleteRecurring",
                     [&] { return settle(money.deleteRecurring(money.recurring().first())); },
                     {removed("recurring", {"r"})}},
                    {"a load",
                     [&] { return money.load(); },
                     {everything("categories"), everything("expenses"), everything("budgets"),
                      everything("recurring")}},
                });
    // Entries of a deleted category are kept and moved to the category other.
    EXPECT_EQ(money.expenses().first()->category, QStringLiteral("other"));
}

TEST_F(ChangeSetsTest, TheJournalStoreNamesItsEntries)
{
    listen(&journal, &JournalStore::entriesChanged, "entries");
    JournalEntry walk(QStringLiteral("j"));
    walk.date = t.clock.now();
    // The same id with the date of the day before. Moving an entry between days must be reported
    // as one update, not as a removal and an addition.
    JournalEntry moved = walk;
    moved.date = t.clock.now().addDays(-1);
    // The third case reloads the data store rather than the journal, which shows that the journal
    // store follows such a reload and reports its whole list as changed.
    expectHeard(&journal,
                {
                    {"a new entry", [&] { return journal.save(walk); }, {added("entries", {"j"})}},
                    {"the entry moved to another day",
                     [&] { return journal.save(moved); },
                     {updated("entries", {"j"})}},
                    {"a reload of the data store", [&] { return t.store->reload(); }, {everything("entries")}},
                    {"deleteEntry",
                     [&] { return settle(journal.deleteEntry(journal.entries().first())); },
                     {removed("entries", {"j"})}},
                });
}

} // namespace zelmo
