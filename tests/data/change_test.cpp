/*
 * Checks what a local write through DataStore leaves behind in three places: the row's ts, del, sq
 * and src columns, the localChanges signal and the "edit:" lines of the log. Writes draw their sq
 * from one counter shared by the tables, so the tests trace the expected numbers by counting the
 * calls made so far. A delete marks rows with del=1 and returns its number, and that number is the
 * handle restoreDeleted later uses to find them. Calls are run to their end with runTask, except
 * in the last two tests, which hold tasks back to check order and argument lifetime.
 */
#include "core/format_error.h"
#include "data/data_store.h"
#include "support/diag_file.h"
#include "support/temp_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace zelmo {

namespace {

// Going through Task::toMap gives a row with the model's defaults filled in, such as repeat
// "none". A row written by hand with just id and title leaves such columns null, a difference one
// test below relies on.
Row taskRow(const QString &id, const QString &title = QStringLiteral("Call the plumber"))
{
    Task task(id, title);
    return task.toMap();
}

// The row has no id: a log is told apart by habit and day, so the same habit on three days makes
// three rows.
Row logRow(const QString &habit, const QString &day)
{
    return Row{{QStringLiteral("habit_id"), habit}, {QStringLiteral("day"), day}, {QStringLiteral("value"), qint64(1)}};
}

// Member order matters, because C++ builds members from top to bottom and destroys them in
// reverse. The log is there before the store opens and outlasts it, and the spy needs t.store to
// exist when it connects.
struct ChangeTest : testing::Test {
    DiagFile log;
    TempStore t;
    QSignalSpy changes{t.store.get(), &DataStore::localChanges};

    // Looks at the first row and ignores further ones, so it suits queries that yield a single
    // row.
    Row only(const QString &sql) { return t.query(sql).value(0); }
};

} // namespace

TEST_F(ChangeTest, PutStampsTheRowAndTheSecondPutReplacesIt)
{
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    // Moving the clock makes the two stamps differ, so the ts check below can only pass with the
    // time of the second put.
    t.clock.advance(1500);
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"), QStringLiteral("Call again"))));

    const Rows rows = t.query(QStringLiteral("SELECT title, ts, del, sq, src FROM tasks"));
    ASSERT_EQ(rows.size(), 1);
    // The first put took number 1 and the second 2, and the row shows the later one. An empty src
    // marks a change made on this device.
    EXPECT_EQ(rows[0], (Row{{QStringLiteral("title"), QStringLiteral("Call again")},
                            {QStringLiteral("ts"), t.clock.nowMs()},
                            {QStringLiteral("del"), qint64(0)},
                            {QStringLiteral("sq"), qint64(2)},
                            {QStringLiteral("src"), QString()}}));
    // Replacing a row is announced just like adding one: two puts, two signals, two log lines.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit:")),
              (QStringList{QStringLiteral("edit: saved tasks #1"), QStringLiteral("edit: saved tasks #2")}));
}

TEST_F(ChangeTest, PutOverwritesChangeColumnsTheCallerGave)
{
    // The caller claims a deleted row from a phone with number 99. The store writes its own values
    // over all three: del 0, src empty and sq 1, the first number of a new store.
    Row row = taskRow(QStringLiteral("a"));
    row.insert(QStringLiteral("del"), qint64(1));
    row.insert(QStringLiteral("src"), QStringLiteral("phone"));
    row.insert(QStringLiteral("sq"), qint64(99));
    runTask(t.store->put(QStringLiteral("tasks"), row));
    EXPECT_EQ(only(QStringLiteral("SELECT del, sq, src FROM tasks")), (Row{{QStringLiteral("del"), qint64(0)},
                                                                           {QStringLiteral("sq"), qint64(1)},
                                                                           {QStringLiteral("src"), QString()}}));
}

TEST_F(ChangeTest, TombstoningADeletedRowChangesNothingButStillCounts)
{
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    const Row match{{QStringLiteral("id"), QStringLiteral("a")}};
    // The put took 1, so the delete returns 2, the number it stamped on the row.
    EXPECT_EQ(runTask(t.store->tombstone(QStringLiteral("tasks"), match)), 2);
    const Row afterFirst = only(QStringLiteral("SELECT del, ts, sq FROM tasks"));
    // Without this step a second stamping could go unseen in ts, since both deletes would read the
    // same time.
    t.clock.advance(10);
    // The repeated delete uses up number 3, yet the row keeps number 2 and its first ts. It can
    // therefore still be found by the number of the delete that really removed it.
    EXPECT_EQ(runTask(t.store->tombstone(QStringLiteral("tasks"), match)), 3);

    EXPECT_EQ(only(QStringLiteral("SELECT del, ts, sq FROM tasks")), afterFirst);
    EXPECT_EQ(afterFirst.value(QStringLiteral("del")), qint64(1));
    // One put and two deletes make three signals, so the delete that altered no row is announced
    // too.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit: deleted")),
              (QStringList{QStringLiteral("edit: deleted tasks #2"), QStringLiteral("edit: deleted tasks #3")}));
}

TEST_F(ChangeTest, RestoreRevivesExactlyTheRowsOfOneDelete)
{
    // The three walk rows take numbers 1 to 3 and the read row 4. The deletes then take 5 for read
    // and 6 for walk, and the restore 7.
    for (const char *day : {"2026-03-01", "2026-03-02", "2026-03-03"})
        runTask(t.store->put(QStringLiteral("habit_logs"), logRow(QStringLiteral("walk"), QLatin1String(day))));
    runTask(t.store->put(QStringLiteral("habit_logs"), logRow(QStringLiteral("read"), QStringLiteral("2026-03-01"))));
    // A match on part of the key is enough: naming the habit without a day deletes all its days in
    // one call.
    const qint64 other = runTask(
        t.store->tombstone(QStringLiteral("habit_logs"), Row{{QStringLiteral("habit_id"), QStringLiteral("read")}}));
    const qint64 n = runTask(
        t.store->tombstone(QStringLiteral("habit_logs"), Row{{QStringLiteral("habit_id"), QStringLiteral("walk")}}));
    // All three walk rows carry the one number of their delete, which is what lets a single
    // restore bring them back together.
    EXPECT_EQ(t.query(QStringLiteral("SELECT DISTINCT sq FROM habit_logs WHERE habit_id='walk'")),
              (Rows{Row{{QStringLiteral("sq"), n}}}));

    runTask(t.store->restoreDeleted(QStringLiteral("habit_logs"), n));
    // Grouping folds the three walk rows into one result row. The read row is missing because it
    // belongs to delete 5 and stays deleted.
    EXPECT_EQ(t.query(QStringLiteral("SELECT habit_id, del FROM habit_logs WHERE del=0 GROUP BY habit_id")),
              (Rows{Row{{QStringLiteral("habit_id"), QStringLiteral("walk")}, {QStringLiteral("del"), qint64(0)}}}));
    // Revived rows don't get their old numbers 1 to 3 back. The restore is a change of its own and
    // stamps them with the next number, 7.
    EXPECT_EQ(t.query(QStringLiteral("SELECT DISTINCT sq, src FROM habit_logs WHERE habit_id='walk'")),
              (Rows{Row{{QStringLiteral("sq"), n + 1}, {QStringLiteral("src"), QString()}}}));
    // The read row still has number 5, so the restore did not even restamp rows it had no claim
    // on.
    EXPECT_EQ(only(QStringLiteral("SELECT sq FROM habit_logs WHERE habit_id='read'")).value(QStringLiteral("sq")),
              other);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit: restored")),
              QStringList{QStringLiteral("edit: restored habit_logs #7")});
}

TEST_F(ChangeTest, ARowRevivedInTheSameMillisecondIsNewerThanItsDeletion)
{
    // The test clock stands still through put, delete and restore, so its plain reading would give
    // the revived row no later a ts than its deletion. The restore goes one millisecond past the
    // clock instead, so that a comparison by ts lets the revival win.
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    const qint64 n = runTask(
        t.store->tombstone(QStringLiteral("tasks"), Row{{QStringLiteral("id"), QStringLiteral("a")}}));
    runTask(t.store->restoreDeleted(QStringLiteral("tasks"), n));
    EXPECT_EQ(only(QStringLiteral("SELECT ts, del FROM tasks")),
              (Row{{QStringLiteral("ts"), t.clock.nowMs() + 1}, {QStringLiteral("del"), qint64(0)}}));
}

TEST_F(ChangeTest, RestoreLeavesRowsThatChangedSinceTheDelete)
{
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    const qint64 n = runTask(
        t.store->tombstone(QStringLiteral("tasks"), Row{{QStringLiteral("id"), QStringLiteral("a")}}));
    // A merge from a phone wrote the row again since.
    runTask(t.store->db().execute(QStringLiteral("UPDATE tasks SET title='From phone', sq=?, src='phone'"),
                                  {t.store->nextSeq()}));
    // The delete stamped 2 and the merge 3, so no row carries the number passed here and the call
    // finds nothing to revive. The phone's title and its del=1 both stay, because a restore must
    // not undo a later change from elsewhere.
    runTask(t.store->restoreDeleted(QStringLiteral("tasks"), n));
    EXPECT_EQ(only(QStringLiteral("SELECT title, del, src FROM tasks")),
              (Row{{QStringLiteral("title"), QStringLiteral("From phone")},
                   {QStringLiteral("del"), qint64(1)},
                   {QStringLiteral("src"), QStringLiteral("phone")}}));
}

TEST_F(ChangeTest, LocalChangeSeqIgnoresRowsFromOtherDevices)
{
    runTask(t.store->put(QStringLiteral("notes"), Note(QStringLiteral("n1")).toMap()));
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    // The two puts took 1 and 2, so this is 3, drawn from the same counter that local writes use.
    const qint64 merged = t.store->nextSeq();
    // Plain SQL is needed here, since put would replace src 'phone' with an empty one and choose
    // its own number.
    runTask(t.store->db().execute(
        QStringLiteral(
            "INSERT INTO budgets (category, amount, ts, del, sq, src) VALUES ('food', 500, 1, 0, ?, 'phone')"),
        {merged}));
    // The highest number on a row with an empty src is 2, while the counter itself stands at 3.
    // The two values part as soon as a row from another device is stored.
    EXPECT_EQ(runTask(t.store->localChangeSeq()), 2);
    EXPECT_EQ(t.store->seq(), merged);
}

TEST_F(ChangeTest, SettingsRowsFireTheChangeEventWithoutAnEditLine)
{
    // A write to kv is announced like any other, so listeners hear of it, but it leaves no "edit:"
    // line in the log.
    runTask(t.store->put(QStringLiteral("kv"), Row{{QStringLiteral("key"), QStringLiteral("currency")},
                                                   {QStringLiteral("value"), QStringLiteral("€")}}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit:")), QStringList());
}

TEST_F(ChangeTest, TouchMovesLiveExpensesOnly)
{
    for (const char *id : {"e1", "e2", "e3"})
        runTask(t.store->put(QStringLiteral("expenses"), Row{{QStringLiteral("id"), QLatin1String(id)},
                                                             {QStringLiteral("amount"), 10.5},
                                                             {QStringLiteral("kind"), QStringLiteral("expense")},
                                                             {QStringLiteral("category"), QStringLiteral("fun")}}));
    // The puts took 1 to 3 and this delete takes 4, which leaves e3 deleted but still in category
    // "fun".
    runTask(t.store->tombstone(QStringLiteral("expenses"), Row{{QStringLiteral("id"), QStringLiteral("e3")}}));
    // The first row holds the new values and the second the match. Number 5 goes to both live
    // expenses at once; e3 matches by category too, but being deleted it keeps its category and
    // number 4, which is n - 1.
    const qint64 n = runTask(t.store->touch(Row{{QStringLiteral("category"), QStringLiteral("other")}},
                                            Row{{QStringLiteral("category"), QStringLiteral("fun")}}));
    EXPECT_EQ(t.query(QStringLiteral("SELECT id, category, sq FROM expenses ORDER BY id")),
              (Rows{Row{{QStringLiteral("id"), QStringLiteral("e1")},
                        {QStringLiteral("category"), QStringLiteral("other")},
                        {QStringLiteral("sq"), n}},
                    Row{{QStringLiteral("id"), QStringLiteral("e2")},
                        {QStringLiteral("category"), QStringLiteral("other")},
                        {QStringLiteral("sq"), n}},
                    Row{{QStringLiteral("id"), QStringLiteral("e3")},
                        {QStringLiteral("category"), QStringLiteral("fun")},
                        {QStringLiteral("sq"), n - 1}}}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit: changed")),
              QStringList{QStringLiteral("edit: changed expenses #5")});
}

TEST_F(ChangeTest, NamesThatAreNotKnownNeverReachAStatement)
{
    // SQL can bind values but not table or column names, so names must be checked before they
    // become part of a statement. The first two cases have a table that is not known, the last two
    // a known table with a column it does not have.
    const struct {
        const char *table;
        const char *column;
    } cases[] = {{"sqlite_master", "name"},
                 {"tasks; DROP TABLE notes", "id"},
                 {"tasks", "id\" = 'x' OR \"1"},
                 {"tasks", "nope"}};
    for (const auto &c : cases) {
        Row row = taskRow(QStringLiteral("a"));
        row.insert(QLatin1String(c.column), QStringLiteral("x"));
        EXPECT_THROW(runTask(t.store->put(QLatin1String(c.table), row)), FormatError) << c.table << " " << c.column;
        // The column here is part of the match, so names used to find rows are checked as strictly
        // as names being written.
        EXPECT_THROW(runTask(t.store->tombstone(QLatin1String(c.table), Row{{QLatin1String(c.column), 1}})),
                     FormatError);
    }
    // An empty match is refused. Taken literally it would have no condition and cover the whole
    // table.
    EXPECT_THROW(runTask(t.store->tombstone(QStringLiteral("tasks"), Row{})), FormatError);
    EXPECT_THROW(runTask(t.store->restoreDeleted(QStringLiteral("nope"), 1)), FormatError);
    // The refused calls sent no signal, stored no task and left the notes table in place.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(only(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).value(QStringLiteral("n")), qint64(0));
    EXPECT_EQ(only(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE name='notes'"))
                  .value(QStringLiteral("n")),
              qint64(1));
}

// Each row is written with its own columns in its own order, and an unknown
// name is refused after rows of known ones too.
TEST_F(ChangeTest, RowsOfOneTableWithOtherColumnsAreWrittenAsTheyCome)
{
    Row reversed;
    const Row full = taskRow(QStringLiteral("c"), QStringLiteral("Backwards"));
    // Stepping back before reading means end() is not dereferenced, and the loop stops once
    // begin() has been copied. Using append keeps the columns in this reversed order.
    for (auto it = full.end(); it != full.begin();) {
        --it;
        reversed.append(it->first, it->second);
    }
    // This row is valid apart from one extra column, so it is that name alone that gets it
    // refused.
    Row unknown = taskRow(QStringLiteral("x"));
    unknown.insert(QStringLiteral("nope"), 1);
    // The shapes alternate on purpose: full, two columns, reversed, then full again. A statement
    // kept from the previous row would put values in the wrong columns or miss some.
    const Row rows[] = {taskRow(QStringLiteral("a")),
                        Row{{QStringLiteral("id"), QStringLiteral("b")},
                            {QStringLiteral("title"), QStringLiteral("Bare")}},
                        reversed, taskRow(QStringLiteral("d"))};
    for (const Row &row : rows) {
        runTask(t.store->put(QStringLiteral("tasks"), row));
        EXPECT_THROW(runTask(t.store->put(QStringLiteral("tasks"), unknown)), FormatError);
    }
    // Accepted rows get 1, 3, 5 and 7, because each refused put in between uses up a number as
    // well. Gaps in sq are therefore normal. Row b has a null repeat, as it came without that
    // column.
    EXPECT_EQ(t.query(QStringLiteral("SELECT id, title, repeat, sq FROM tasks ORDER BY id")),
              (Rows{Row{{QStringLiteral("id"), QStringLiteral("a")},
                        {QStringLiteral("title"), QStringLiteral("Call the plumber")},
                        {QStringLiteral("repeat"), QStringLiteral("none")},
                        {QStringLiteral("sq"), qint64(1)}},
                    Row{{QStringLiteral("id"), QStringLiteral("b")},
                        {QStringLiteral("title"), QStringLiteral("Bare")},
                        {QStringLiteral("repeat"), QVariant()},
                        {QStringLiteral("sq"), qint64(3)}},
                    Row{{QStringLiteral("id"), QStringLiteral("c")},
                        {QStringLiteral("title"), QStringLiteral("Backwards")},
                        {QStringLiteral("repeat"), QStringLiteral("none")},
                        {QStringLiteral("sq"), qint64(5)}},
                    Row{{QStringLiteral("id"), QStringLiteral("d")},
                        {QStringLiteral("title"), QStringLiteral("Call the plumber")},
                        {QStringLiteral("repeat"), QStringLiteral("none")},
                        {QStringLiteral("sq"), qint64(7)}}}));
    // Eight puts were tried, and only the four that were written sent a signal.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(ChangeTest, NumbersAreHandedOutInIssueOrderWhateverTheOrderOfCompletion)
{
    // Issued without awaiting: the numbers follow the calls, and so do the rows.
    std::vector<QCoro::Task<>> writes;
    // Ids run from t00 to t19, padded to two digits.
    for (int i = 0; i < 20; ++i)
        writes.push_back(
            t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')))));
    for (QCoro::Task<> &write : writes)
        runTask(std::move(write));
    // The rowid follows the order of insertion, so this lists the rows as they reached the table,
    // independent of their ids.
    const Rows rows = t.query(QStringLiteral("SELECT id, sq FROM tasks ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 20);
    // Row 0 must hold number 1 and row 19 number 20. A write overtaking another would break the
    // match between position and number.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rows[i].value(QStringLiteral("sq")).toLongLong(), i + 1);
}

TEST_F(ChangeTest, AWriteKeepsItsArgumentsWhileItWaits)
{
    // The caller's values change (or go) once the call has returned; the
    // write still names the table and rows it was called with.
    runTask(t.store->put(QStringLiteral("tasks"), taskRow(QStringLiteral("a"))));
    QString table = QStringLiteral("tasks");
    Row match{{QStringLiteral("id"), QStringLiteral("a")}};
    // The task is held, not yet run to its end, while both variables are changed below. If the
    // coroutine kept references to them, it would go on with table "notes" and id "b".
    QCoro::Task<qint64> deleting = t.store->tombstone(table, match);
    table = QStringLiteral("notes");
    match = Row{{QStringLiteral("id"), QStringLiteral("b")}};
    const qint64 n = runTask(std::move(deleting));

    table = QStringLiteral("tasks");
    QCoro::Task<ChangedRows> restoring = t.store->restoreDeleted(table, n);
    table = QStringLiteral("notes");
    const ChangedRows revived = runTask(std::move(restoring));
    // The result reports which table was restored and the key columns of each revived row, again
    // from the arguments as they were at the call.
    EXPECT_EQ(revived.table(), QStringLiteral("tasks"));
    EXPECT_EQ(revived.keys(), (Rows{Row{{QStringLiteral("id"), QStringLiteral("a")}}}));

    table = QStringLiteral("tasks");
    // The row is a temporary that is gone at the end of this statement, so the write needs its own
    // copy by the time it resumes.
    QCoro::Task<> saving = t.store->put(table, taskRow(QStringLiteral("c")));
    table = QStringLiteral("notes");
    runTask(std::move(saving));

    // Numbers 1 to 4 all name tasks, so none of the later assignments of "notes" reached a write.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("edit:")),
              (QStringList{QStringLiteral("edit: saved tasks #1"), QStringLiteral("edit: deleted tasks #2"),
                           QStringLiteral("edit: restored tasks #3"), QStringLiteral("edit: saved tasks #4")}));
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM tasks WHERE del=0 ORDER BY id")),
              (Rows{Row{{QStringLiteral("id"), QStringLiteral("a")}},
                    Row{{QStringLiteral("id"), QStringLiteral("c")}}}));
}

} // namespace zelmo
