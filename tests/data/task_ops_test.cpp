/*
 * Checks how the data store changes tasks and notes, on a database in a temporary folder with a
 * test clock. The first three tests feed tables of due times to the date rules; the rest save,
 * tick, snooze, delete or reload through the store and then look at its list in memory, its
 * tables, its log lines or its signals. Store operations are coroutines, so a test runs them to
 * their end with runTask before it looks. Where the store is reopened first, the test proves that
 * the change reached the disk.
 */
#include "core/format_error.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "support/diag_file.h"
#include "support/temp_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QDateTime at(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

Task newTask(const QString &id, const QString &title = QStringLiteral("Water the plants"))
{
    return Task(id, title);
}

// Searches the store's list in memory, not the table, and gives a null pointer when the id is
// missing.
TaskPtr stored(TempStore &t, const QString &id)
{
    for (const TaskPtr &task : t.store->tasks())
        if (task->id == id)
            return task;
    return nullptr;
}

} // namespace

// A repeat moves the due time at least one step, and on until it lies after now. The daily row due
// 13 March 09:00 passes 14 March 09:00, already behind 10:00, and lands on 15 March. In monthly
// steps a missing day runs over into the next month: 31 January 2026 becomes 31 February, which is
// 3 March, or 2 March in leap year 2028. The rolled day then sticks, so 30 January 2025 becomes 2
// March 2025 and, caught up, 2 April 2026.
TEST(TaskOps, RepeatsMoveToTheNextDueTimeByTheCalendar)
{
    // Europe/Berlin; "now" is 14 March 2026 at 10:00 unless given.
    const struct {
        const char *what;
        QDateTime due;
        const char *repeat;
        QDateTime now;
        // The clocks skip 02:00 to 03:00 on 29 March 2026, so 02:30 becomes 03:30 when that day is
        // the answer. When the day is only passed over, as with now on 31 March, the shift must
        // not be carried along: 1 April has 02:30 again.
        QDateTime expected;
    } cases[] = {
        {"daily, due yesterday", at(2026, 3, 13, 9, 0), "daily", at(2026, 3, 14, 10, 0), at(2026, 3, 15, 9, 0)},
        {"daily, due tomorrow: one step at least", at(2026, 3, 15, 9, 0), "daily", at(2026, 3, 14, 10, 0),
         at(2026, 3, 16, 9, 0)},
        {"weekly, due 20 days ago", at(2026, 2, 22, 8, 15), "weekly", at(2026, 3, 14, 10, 0), at(2026, 3, 15, 8, 15)},
        {"monthly on the 31st, common year", at(2026, 1, 31, 10, 0), "monthly", at(2026, 2, 1, 8, 0),
         at(2026, 3, 3, 10, 0)},
        {"monthly on the 31st, leap year", at(2028, 1, 31, 10, 0), "monthly", at(2028, 2, 1, 8, 0),
         at(2028, 3, 2, 10, 0)},
        {"monthly drops seconds", at(2026, 3, 1, 10, 0, 45), "monthly", at(2026, 3, 14, 10, 0), at(2026, 4, 1, 10, 0)},
        {"any other text steps by months", at(2026, 3, 1, 7, 0), "yearly", at(2026, 3, 2, 7, 0), at(2026, 4, 1, 7, 0)},
        {"daily 09:00 across spring forward", at(2026, 3, 28, 9, 0), "daily", at(2026, 3, 28, 10, 0),
         at(2026, 3, 29, 9, 0)},
        {"all-day daily across spring forward", at(2026, 3, 28, 23, 59), "daily", at(2026, 3, 29, 0, 30),
         at(2026, 3, 29, 23, 59)},
        {"daily into the gap moves forward", at(2026, 3, 28, 2, 30), "daily", at(2026, 3, 28, 3, 0),
         at(2026, 3, 29, 3, 30)},
        {"weekly across fall back", at(2026, 10, 20, 9, 0), "weekly", at(2026, 10, 21, 9, 0), at(2026, 10, 27, 9, 0)},
        {"daily, ten years behind", at(2016, 1, 1, 7, 0), "daily", at(2026, 3, 14, 9, 30), at(2026, 3, 15, 7, 0)},
        {"daily past the gap keeps its own time", at(2026, 3, 28, 2, 30), "daily", at(2026, 3, 31, 12, 0),
         at(2026, 4, 1, 2, 30)},
        {"monthly on the 30th, caught up over a year", at(2025, 1, 30, 10, 0), "monthly", at(2026, 3, 14, 10, 0),
         at(2026, 4, 2, 10, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataStore::nextDue(c.due, QLatin1String(c.repeat), c.now), c.expected) << c.what;
}

// 31 January of year 1 rolls over to 3 March, because that February has 28 days, and stays on the
// 3rd; 3 March 2026 is already past, so the answer is 3 April. In 1 BC February has 29 days, so
// the 30th rolls over to 1 March and ends at 1 April 2026.
TEST(TaskOps, RepeatsFromAncientDueTimesJumpToNow)
{
    // Europe/Berlin. A backup or another device may carry any date; the next
    // due time is computed, not walked to, and keeps the calendar rules.
    const QDateTime now = at(2026, 3, 14, 10, 0);
    const struct {
        const char *what;
        // QDate has no year 0: year -1 is 1 BC, directly before year 1.
        QDateTime due;
        const char *repeat;
        QDateTime expected;
    } cases[] = {
        {"daily from year 1", at(1, 1, 1, 7, 0), "daily", at(2026, 3, 15, 7, 0)},
        {"weekly from year 1 (a Monday)", at(1, 1, 1, 9, 0), "weekly", at(2026, 3, 16, 9, 0)},
        {"monthly from year 1, the 31st rolls over once", at(1, 1, 31, 10, 0), "monthly", at(2026, 4, 3, 10, 0)},
        {"monthly from 1 BC", QDateTime(QDate(-1, 6, 15), QTime(8, 0)), "monthly", at(2026, 3, 15, 8, 0)},
        {"monthly from 1 BC (a leap year) on the 30th", QDateTime(QDate(-1, 1, 30), QTime(8, 0)), "monthly",
         at(2026, 4, 1, 8, 0)},
        {"daily from 1 BC", QDateTime(QDate(-1, 12, 31), QTime(23, 59)), "daily", at(2026, 3, 14, 23, 59)},
        {"monthly, due last month", at(2026, 2, 14, 9, 0), "monthly", at(2026, 4, 14, 9, 0)},
        {"monthly, due later today", at(2026, 2, 14, 11, 0), "monthly", at(2026, 3, 14, 11, 0)},
        {"weekly, due just before now", at(2026, 3, 14, 9, 59), "weekly", at(2026, 3, 21, 9, 59)},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.due.isValid()) << c.what;
        EXPECT_EQ(DataStore::nextDue(c.due, QLatin1String(c.repeat), now), c.expected) << c.what;
    }
}

// Reading and saving refuse such a time with a FormatError, while a reload of the whole table goes
// on without the row that holds it. Both end years are included: 31 December 9999 is read and 1
// January 10000 is not.
TEST(TaskOps, DueTimesOutsideTheYearsOneTo9999AreRefused)
{
    // Europe/Berlin: the years are those of the local date.
    const struct {
        QDateTime due;
        bool readable;
    } cases[] = {
        {at(1, 1, 1, 12, 0), true},
        {at(9999, 12, 31, 12, 0), true},
        {QDateTime(QDate(-1, 12, 31), QTime(12, 0)), false},
        {QDateTime(QDate(-4713, 1, 2), QTime(12, 0)), false},
        {QDateTime(QDate(10000, 1, 1), QTime(12, 0)), false},
    };
    TempStore t;
    for (const auto &c : cases) {
        // The row starts from a task without a due time and gets the number put in directly, so
        // the refusal tested is that of fromMap and not of toMap.
        Row row = newTask(QStringLiteral("a")).toMap();
        row.insert(QStringLiteral("due"), c.due.toMSecsSinceEpoch());
        const QString year = QString::number(c.due.date().year());
        if (c.readable) {
            EXPECT_EQ(Task::fromMap(row).due, c.due) << year.toStdString();
        } else {
            EXPECT_THROW(Task::fromMap(row), FormatError) << year.toStdString();
        }

        // Nor does the store write one.
        Task task = newTask(QStringLiteral("b"));
        task.due = c.due;
        if (!c.readable) {
            EXPECT_THROW(runTask(t.store->saveTask(task)), FormatError) << year.toStdString();
        }
    }
    // A row that came in with such a time (from a backup) is left out of the
    // list at the next reload; the others load.
    const QVariantList values{QStringLiteral("ancient"), QDateTime(QDate(-1, 6, 15), QTime(8, 0)).toMSecsSinceEpoch(),
                              QStringLiteral("fine"), at(2026, 3, 20, 9, 0).toMSecsSinceEpoch()};
    // Written with plain SQL because saveTask would refuse the first row. The values fill the
    // question marks in order: id and due of one row, then id and due of the other.
    t.query(QStringLiteral("INSERT INTO tasks (id, title, due, priority, done, repeat, created) VALUES "
                           "(?, 'Old', ?, 1, 0, 'monthly', 0), (?, 'New', ?, 1, 0, 'monthly', 0)"),
            values);
    runTask(t.store->reload());
    QStringList ids;
    for (const TaskPtr &task : t.store->tasks())
        ids << task->id;
    EXPECT_EQ(ids, QStringList{QStringLiteral("fine")});
}

TEST(TaskOps, TickingARepeatingTaskMovesItAndKeepsItOpen)
{
    TempStore t;
    Task task = newTask(QStringLiteral("a"));
    task.repeat = QStringLiteral("daily");
    // Due one day and one hour ago: one daily step gives an hour ago, still past, so the tick must
    // move it two days, to 23 hours from now.
    task.due = t.clock.now().addDays(-1).addSecs(-3600);
    task.notified = true;
    task.checklist = {ChecklistItem(QStringLiteral("Balcony"), true), ChecklistItem(QStringLiteral("Kitchen"), true)};
    runTask(t.store->saveTask(task));
    const QDateTime due = *task.due;

    runTask(t.store->toggleDone(t.store->tasks().first()));
    t.reopen();
    ASSERT_EQ(t.store->tasks().size(), 1);
    const Task &stored = *t.store->tasks().first();
    EXPECT_FALSE(stored.done);
    EXPECT_EQ(*stored.due, addDaysKeepingTime(due, 2));
    EXPECT_FALSE(stored.notified);
    EXPECT_FALSE(stored.checklist[0].done || stored.checklist[1].done);
}

// A tick moves the due time only for an open task that has both a repeat and a due time. Each of
// the three fails one of these conditions: no repeat, no due time, or already done. The done one
// is reopened and its due time stays three days in the past.
TEST(TaskOps, OtherTasksSimplyFlip)
{
    TempStore t;
    Task plain = newTask(QStringLiteral("plain"));
    Task undated = newTask(QStringLiteral("undated"));
    undated.repeat = QStringLiteral("weekly");
    Task closed = newTask(QStringLiteral("closed"));
    closed.repeat = QStringLiteral("daily");
    closed.due = t.clock.now().addDays(-3);
    closed.done = true;
    for (const Task &task : {plain, undated, closed}) {
        runTask(t.store->saveTask(task));
        runTask(t.store->toggleDone(stored(t, task.id)));
    }
    EXPECT_TRUE(stored(t, QStringLiteral("plain"))->done);
    EXPECT_TRUE(stored(t, QStringLiteral("undated"))->done);
    EXPECT_FALSE(stored(t, QStringLiteral("closed"))->done);
    EXPECT_EQ(*stored(t, QStringLiteral("closed"))->due, t.clock.now().addDays(-3));
}

// The id decides: the second save of a takes over its place at index 0 instead of going to the
// end. The replacing save sends a changed signal just like the two that append.
TEST(TaskOps, SavingAppendsOnceAndThenReplacesInPlace)
{
    TempStore t;
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    runTask(t.store->saveTask(newTask(QStringLiteral("a"))));
    runTask(t.store->saveTask(newTask(QStringLiteral("b"))));
    runTask(t.store->saveTask(newTask(QStringLiteral("a"), QStringLiteral("Renamed"))));
    ASSERT_EQ(t.store->tasks().size(), 2);
    EXPECT_EQ(t.store->tasks()[0]->id, QStringLiteral("a"));
    EXPECT_EQ(t.store->tasks()[0]->title, QStringLiteral("Renamed"));
    EXPECT_EQ(changed.count(), 3);
}

TEST(TaskOps, ABatchIsOneTransactionOneEditLineAndOneChangeEvent)
{
    DiagFile log;
    TempStore t;
    QSignalSpy changes(t.store.get(), &DataStore::localChanges);
    runTask(
        t.store->saveTasks({newTask(QStringLiteral("a")), newTask(QStringLiteral("b")), newTask(QStringLiteral("c"))}));
    // The sq numbers follow the order of the list handed in.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id, sq FROM tasks ORDER BY sq")),
              (Rows{Row{{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("sq"), qint64(1)}},
                    Row{{QStringLiteral("id"), QStringLiteral("b")}, {QStringLiteral("sq"), qint64(2)}},
                    Row{{QStringLiteral("id"), QStringLiteral("c")}, {QStringLiteral("sq"), qint64(3)}}}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit:")), QStringList{QStringLiteral("edit: saved 3 tasks #3")});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(t.store->tasks().size(), 3);
}

// snooze gets a record that was never saved and stores it all the same. It has no due time, so the
// new one counts from now: 15 * 60 = 900 seconds on.
TEST(TaskOps, SnoozeGivesADueTimeAndClearsTheReminderMark)
{
    TempStore t;
    Task task = newTask(QStringLiteral("a"));
    task.notified = true;
    runTask(t.store->snooze(std::make_shared<const Task>(task), std::chrono::minutes(15)));
    const TaskPtr snoozed = stored(t, QStringLiteral("a"));
    ASSERT_TRUE(snoozed);
    EXPECT_EQ(*snoozed->due, t.clock.now().addSecs(15 * 60));
    EXPECT_FALSE(snoozed->notified);
    EXPECT_FALSE(snoozed->remind);
}

// A delete hands back an object that can undo it. Both undos run after both deletes, and the
// reopening shows that the restored records are in the database again.
TEST(TaskOps, DeletesComeBackWithUndo)
{
    TempStore t;
    Note note(QStringLiteral("n"));
    note.body = QStringLiteral("Gate code 4411");
    runTask(t.store->saveTask(newTask(QStringLiteral("a"))));
    t.clock.advance(60000);
    runTask(t.store->saveNote(note));
    // Nothing in the test sets updated, so the value must have been stamped from the store's clock
    // during the save.
    EXPECT_EQ(t.store->notes().first()->updated, t.clock.now());

    DeletionPtr taskUndo = runTask(t.store->deleteTask(t.store->tasks().first()));
    DeletionPtr noteUndo = runTask(t.store->deleteNote(t.store->notes().first()));
    EXPECT_TRUE(t.store->tasks().isEmpty());
    EXPECT_TRUE(t.store->notes().isEmpty());
    runTask(taskUndo->undo());
    runTask(noteUndo->undo());
    t.reopen();
    ASSERT_EQ(t.store->tasks().size(), 1);
    ASSERT_EQ(t.store->notes().size(), 1);
    EXPECT_EQ(t.store->notes().first()->body, QStringLiteral("Gate code 4411"));
}

TEST(TaskOps, AnUnreadableRowIsSkippedLoggedAndKept)
{
    DiagFile log;
    TempStore t;
    runTask(t.store->saveTask(newTask(QStringLiteral("good"))));
    // The row goes straight into the table, past saveTask, with a checklist that is not JSON, so
    // it first meets the parser in the reload.
    runTask(t.store->db().execute(QStringLiteral(
        "INSERT INTO tasks (id, title, repeat, priority, created, checklist) VALUES ('bad', 'x', 'none', 1, 5, 'not json')")));
    runTask(t.store->reload());
    ASSERT_EQ(t.store->tasks().size(), 1);
    EXPECT_EQ(t.store->tasks().first()->id, QStringLiteral("good"));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled data/data_store:reload: FormatError")).size(), 1);
    EXPECT_EQ(t.query(QStringLiteral("SELECT checklist FROM tasks WHERE id='bad'"))
                  .value(0)
                  .value(QStringLiteral("checklist")),
              QStringLiteral("not json"));
}

// Requests made while a reload runs are merged into one more run. The first call is under way when
// the second and third arrive, and these two share the follow-up. Three calls thus give two runs:
// each hook is called twice, in the order added, and changed is sent twice.
TEST(TaskOps, ReloadsRequestedWhileOneRunsRunOnceMoreAfterIt)
{
    TempStore t;
    QList<QString> calls;
    t.store->addReloadHook([&calls]() -> QCoro::Task<> {
        calls << QStringLiteral("habits");
        co_return;
    });
    t.store->addReloadHook([&calls]() -> QCoro::Task<> {
        calls << QStringLiteral("money");
        co_return;
    });
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    QCoro::Task<> first = t.store->reload();
    QCoro::Task<> second = t.store->reload();
    QCoro::Task<> third = t.store->reload();
    runTask(std::move(third));
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(calls, (QList<QString>{QStringLiteral("habits"), QStringLiteral("money"), QStringLiteral("habits"),
                                     QStringLiteral("money")}));
    EXPECT_EQ(changed.count(), 2);
}

} // namespace zelmo
