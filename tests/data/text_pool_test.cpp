// Texts shared between the records of one load, and the records' rows
// unchanged by the sharing.
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/note.h"
#include "data/read_records.h"
#include "data/record_text.h"
#include "data/recurring.h"
#include "data/schema.h"
#include "data/sql_connection.h"
#include "data/tables.h"
#include "data/task.h"
#include "data/text_pool.h"
#include "data/vault_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

// A text built at run time, in a buffer of its own.
QString fresh(const char *text)
{
    // Two calls with the same text give two buffers, so when the strings share one later, it is
    // the pool that made them.
    return QString::fromUtf8(text);
}

bool sameBuffer(const QString &a, const QString &b)
{
    return a.constData() == b.constData();
}

// keys and values run in the same order, so each value meets its own column. The names go into the
// statement's text because question marks can stand only for values. The three-argument arg fills
// all places in one pass, so a text put in is not searched for markers again.
void insert(SqlConnection &c, const QString &table, const Row &row)
{
    QStringList marks;
    for (qsizetype i = 0; i < row.size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              row.values());
}

class MemoryDb {
public:
    MemoryDb() { Schema::createAllTables(c); }

    // Leaves out rows marked as deleted and keeps the order of insertion, which the tests count on
    // when they read by index.
    Rows rows(const QString &table)
    {
        return c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0 ORDER BY rowid").arg(table));
    }

    // An in-memory SQLite database belongs to its connection, so each MemoryDb starts afresh and
    // its data is gone with c. The member is set up before the constructor's body runs, so the
    // tables can be made there.
    SqlConnection c{QStringLiteral(":memory:")};
};

} // namespace

TEST(TextPool, EqualTextsShareOneBufferAndEmptyStaysApartFromNull)
{
    TextPool pool;
    const QString first = pool.text(fresh("monthly"));
    const QString second = pool.text(fresh("monthly"));
    EXPECT_EQ(second, QStringLiteral("monthly"));
    EXPECT_TRUE(sameBuffer(first, second));
    EXPECT_FALSE(sameBuffer(first, pool.text(fresh("weekly"))));

    EXPECT_TRUE(pool.text(QString()).isNull());
    // Length 0 with a real pointer gives a string that is empty but not null, and the pool must
    // not turn one into the other.
    const QString empty = pool.text(QString::fromUtf8("", 0));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());

    // With a null pool the static form hands back the string it was given, so callers can pass an
    // optional pool without a branch of their own.
    const QString alone = fresh("weekly");
    EXPECT_TRUE(sameBuffer(TextPool::text(nullptr, alone), alone));
}

TEST(TextPool, TagListsReadAsTheirTextAndShareTheirTags)
{
    TextPool pool;
    // Empty parts, outer commas and spaces must come out just as RecordText::tagsFrom has them,
    // with a pool or without.
    const struct {
        const char *stored;
    } cases[] = {{""}, {"home"}, {"home,,work "}, {",home,"}, {"a, b"}};
    for (const auto &c : cases) {
        EXPECT_EQ(pool.tags(fresh(c.stored)), RecordText::tagsFrom(fresh(c.stored))) << c.stored;
        EXPECT_EQ(TextPool::tags(nullptr, fresh(c.stored)), RecordText::tagsFrom(fresh(c.stored))) << c.stored;
    }
    const QStringList one = pool.tags(fresh("home,work "));
    const QStringList again = pool.tags(fresh("home,work "));
    // Equal pointers here mean that the whole list is shared, not just its texts. The next check
    // covers the other level: home alone is a different list, yet its tag is the same buffer as
    // the first one in the longer list.
    EXPECT_EQ(one.constData(), again.constData());
    EXPECT_TRUE(sameBuffer(pool.tags(fresh("home")).at(0), one.at(0)));
}

// Every kind reads the same record from its row with and without a pool,
// and writes the same row back.
TEST(TextPool, PooledRecordsKeepTheirRows)
{
    MemoryDb db;
    Task task(QStringLiteral("t1"), QStringLiteral("Pay rent"));
    task.repeat = QStringLiteral("monthly");
    task.tags = {QStringLiteral("home"), QStringLiteral("money")};
    // The last three digits are milliseconds, so a loss of precision on the way through the row
    // would show.
    task.due = QDateTime::fromMSecsSinceEpoch(1767225600123);
    task.checklist = {ChecklistItem(QStringLiteral("Transfer"), true)};
    Note note(QStringLiteral("n1"));
    note.title = QStringLiteral("Ideas");
    note.tags = {QStringLiteral("home")};
    VaultFile file(QStringLiteral("f1"), QStringLiteral("a.pdf"), QStringLiteral("/v/f1_a.pdf"),
                   QStringLiteral("Receipts"), 12);
    Habit habit(QStringLiteral("h1"), QStringLiteral("Read"));
    habit.remindTime = QStringLiteral("08:30");
    habit.lastNotified = QStringLiteral("2026-03-14");
    Expense expense(QStringLiteral("e1"), 12.5, QStringLiteral("food"));
    expense.note = QStringLiteral("Lunch");
    expense.recurringId = QStringLiteral("r1");
    // Empty but not null, so the row must bring back an empty text and not a missing one.
    expense.fileId = QString::fromUtf8("", 0);
    ExpenseCategory category(QStringLiteral("c1"), QStringLiteral("Pets"), 3, 4, QStringLiteral("expense"));
    Recurring recurring(QStringLiteral("r1"), 9.99, QStringLiteral("bills"), QDateTime::fromMSecsSinceEpoch(5));
    JournalEntry entry(QStringLiteral("j1"));
    entry.place = QStringLiteral("Home");
    entry.media = {JournalMedia(QStringLiteral("f1"), QStringLiteral("photo"), QStringLiteral("a.jpg"))};
    entry.tags = {QStringLiteral("walk")};

    const struct {
        QString table;
        Row row;
        std::function<Row(const Row &, TextPool *)> read;
    } cases[] = {
        {Tables::tasks, task.toMap(), [](const Row &r, TextPool *p) { return Task::fromMap(r, p).toMap(); }},
        {Tables::notes, note.toMap(), [](const Row &r, TextPool *p) { return Note::fromMap(r, p).toMap(); }},
        {Tables::files, file.toMap(), [](const Row &r, TextPool *p) { return VaultFile::fromMap(r, p).toMap(); }},
        {Tables::habits, habit.toMap(), [](const Row &r, TextPool *p) { return Habit::fromMap(r, p).toMap(); }},
        {Tables::expenses, expense.toMap(), [](const Row &r, TextPool *p) { return Expense::fromMap(r, p).toMap(); }},
        {Tables::expenseCats, category.toMap(),
         [](const Row &r, TextPool *p) { return ExpenseCategory::fromMap(r, p).toMap(); }},
        {Tables::recurring, recurring.toMap(),
         [](const Row &r, TextPool *p) { return Recurring::fromMap(r, p).toMap(); }},
        {Tables::journalEntries, entry.toMap(),
         [](const Row &r, TextPool *p) { return JournalEntry::fromMap(r, p).toMap(); }},
    };
    for (const auto &c : cases) {
        // Clears whatever the table may already hold, so that the count below is exactly one.
        db.c.execute(QStringLiteral("DELETE FROM %1").arg(c.table));
        insert(db.c, c.table, c.row);
        const Rows rows = db.rows(c.table);
        ASSERT_EQ(rows.size(), 1) << c.table.toStdString();
        // Each kind gets a new pool, used twice: the first read fills it, and the second finds its
        // texts there and must still give the same row.
        TextPool pool;
        EXPECT_EQ(c.read(rows.at(0), &pool), c.row) << c.table.toStdString();
        EXPECT_EQ(c.read(rows.at(0), &pool), c.read(rows.at(0), nullptr)) << c.table.toStdString();
    }
}

TEST(TextPool, RecordsOfOneLoadShareTheTextsTheyHoldAlike)
{
    MemoryDb db;
    for (int i = 0; i < 2; ++i) {
        Task task(QStringLiteral("t%1").arg(i), QStringLiteral("Water plants"));
        task.repeat = QStringLiteral("weekly");
        task.tags = {QStringLiteral("home"), QStringLiteral("garden")};
        insert(db.c, Tables::tasks, task.toMap());
        Expense expense(QStringLiteral("e%1").arg(i), 3, QStringLiteral("coffee"));
        expense.method = QStringLiteral("Card");
        expense.note = QStringLiteral("Flat white");
        expense.recurringId = QStringLiteral("r7");
        insert(db.c, Tables::expenses, expense.toMap());
    }
    const QString tag = QStringLiteral("test/text_pool:read");
    const QList<TaskPtr> tasks = readRecords<Task>(db.rows(Tables::tasks), tag);
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_TRUE(sameBuffer(tasks[0]->repeat, tasks[1]->repeat));
    EXPECT_EQ(tasks[0]->tags.constData(), tasks[1]->tags.constData());
    // Titles are not pooled: both tasks have the same one, but each keeps its own buffer.
    EXPECT_FALSE(sameBuffer(tasks[0]->title, tasks[1]->title));

    // One pool for the categories and the entries: an entry's category is
    // the very text of its category's id.
    db.c.execute(QStringLiteral("DELETE FROM %1").arg(Tables::expenseCats));
    // The only category in the table, with an id equal to the category text of both expenses
    // above.
    insert(db.c, Tables::expenseCats,
           ExpenseCategory(QStringLiteral("coffee"), QStringLiteral("Coffee"), 1, 2, QStringLiteral("expense"))
               .toMap());
    TextPool pool;
    // Does nothing; it fills the place before the pool argument.
    const auto none = [](auto &) {};
    // Both loads use the one pool, so coffee, first read as a category's id, is found again when
    // the expenses name it.
    const QList<ExpenseCategoryPtr> cats = readRecords<ExpenseCategory>(db.rows(Tables::expenseCats), tag, none, pool);
    const QList<ExpensePtr> expenses = readRecords<Expense>(db.rows(Tables::expenses), tag, none, pool);
    ASSERT_EQ(cats.size(), 1);
    ASSERT_EQ(expenses.size(), 2);
    EXPECT_TRUE(sameBuffer(cats[0]->id, expenses[0]->category));
    // The test sets no kind on the expenses, so this holds because their default is the same text
    // as the category's kind.
    EXPECT_TRUE(sameBuffer(cats[0]->kind, expenses[1]->kind));
    for (const auto field : {&Expense::category, &Expense::kind, &Expense::method, &Expense::note})
        EXPECT_TRUE(sameBuffer(expenses[0].get()->*field, expenses[1].get()->*field));
    // recurringId is optional, so it has another type than the four fields in the loop and needs a
    // check of its own.
    EXPECT_TRUE(sameBuffer(*expenses[0]->recurringId, *expenses[1]->recurringId));
}

} // namespace zelmo
