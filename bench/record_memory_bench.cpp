// The heap one loaded record of each kind costs, beside the bytes of its
// row's own texts and numbers as SQLite hands them over. Records are made
// the way a load makes them: rows read by SqlConnection::query, turned into
// shared records by readRecords and held in a RecordList. The heap is read
// with mallinfo2() before the query and after the rows are gone, so the
// difference is what the list and its records keep.
//
// The data is ten years of heavy use: short titles, some notes and bodies,
// a few tags, mostly empty optional fields, and texts that many records
// share (payment methods, categories, repeat rules).

#include "bench_support.h"
#include "core/day_keys.h"
#include "core/log_tag.h"
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/note.h"
#include "data/read_records.h"
#include "data/record_list.h"
#include "data/recurring.h"
#include "data/schema.h"
#include "data/tables.h"
#include "data/task.h"
#include "data/vault_file.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zelmo;

namespace {

// Rows made for each kind but habits, which have their own counts below. The code multiplies these
// indexes in plain int; in daysAgo, i * 7919 stays in range up to an i of 271,181.
constexpr int kRecords = 10000;
constexpr int kHabits = 10;
// Five years of days, 5 * 365 plus one leap day.
constexpr int kHabitDays = 1826;
// A fixed present, so the dates built from it do not change from run to run.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
const QString kTag = LogTag();

// Bytes held in ordinary heap blocks plus those in blocks malloc maps on their own. Large
// allocations, such as a long list's array, can land in the second group and would be missing from
// uordblks alone.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Goes back i % span whole days and a further (i * 7919) % 86400 seconds, which scatters the times
// of day. For i = 1 that is one day and 7,919 seconds before kNow, 07:18:01 on 13 March. In C++
// the remainder keeps the sign of i, so a negative i gives a time after kNow.
QDateTime daysAgo(int i, int span = 3650)
{
    return kNow.addSecs(-qint64(i % span) * 86400 - (i * 7919) % 86400);
}

// N is deduced from the array, so a table can grow or shrink without its callers changing. The
// index wraps around, and every call builds a new QString.
template<size_t N>
QString pick(const char *const (&texts)[N], int i)
{
    return QString::fromUtf8(texts[size_t(i) % N]);
}

const char *const kTags[] = {"work", "home", "errands", "health", "family", "study", "money", "garden"};

// One tag on two records in five, two on one in ten.
QStringList someTags(int i)
{
    if (i % 10 == 3)
        return {pick(kTags, i), pick(kTags, i / 10 + 1)};
    // Dividing by 5 moves through the tags evenly; the two-tag case above cannot meet this one, as
    // 3 % 5 is not below 2.
    if (i % 5 < 2)
        return {pick(kTags, i / 5)};
    return {};
}

// A short title that differs from record to record.
QString shortTitle(const char *const stem, int i)
{
    // 37 shares no factor with 100,000, so the numbers differ for every i from 0 to 99,999. For i
    // = 3000 the product 111,000 becomes 11000.
    return QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(i * 37 % 100000);
}

// Steps through the 20 words seven at a time, which visits all of them before one repeats:
// words(4, 0) takes indexes 0, 7, 14 and 1, "the book early river". Seeds that are equal modulo 20
// give the same text for the same count.
QString words(int count, int seed)
{
    static const char *const pool[] = {"the",   "river", "called",  "meeting", "after",  "lunch", "train",
                                       "book",  "quiet", "evening", "sister",  "plan",   "bring", "list",
                                       "early", "walk",  "office",  "morning", "dinner", "late"};
    QStringList out;
    for (int w = 0; w < count; ++w)
        out << pick(pool, seed * 31 + w * 7);
    return out.join(QLatin1Char(' '));
}

// Writes the rows of n records in one transaction.
void insertAll(SqlConnection &c, const QString &table, int n, const std::function<Row(int)> &make)
{
    // Calls make once per row with i rising from 0, an order measureHabits depends on when it
    // collects its ids.
    c.transaction([&](SqlConnection &tx) {
        for (int i = 0; i < n; ++i) {
            const Row row = make(i);
            QStringList marks;
            for (int k = 0; k < row.size(); ++k)
                marks << QStringLiteral("?");
            // Only the values are bound; table and column names become part of the statement. The
            // placeholders are positional, so keys() and values() must come in the same order.
            tx.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       row.values());
        }
    });
}

// The bytes of the record's own columns as stored: UTF-8 text, eight for
// a number, nothing for NULL.
size_t rawBytes(const Rows &rows, const QStringList &columns)
{
    size_t bytes = 0;
    for (const Row &row : rows)
        for (const QString &column : columns) {
            const QVariant v = row.value(column);
            if (!v.isValid() || v.isNull())
                continue;
            // QString holds UTF-16, so the text is converted to count its UTF-8 bytes: "food" adds
            // 4, where a number adds 8.
            bytes += v.typeId() == QMetaType::QString ? size_t(v.toString().toUtf8().size()) : 8;
        }
    return bytes;
}

// Lists stay alive to the end, as a store keeps them: no later
// measurement sees their memory come back.
void keep(std::shared_ptr<void> held)
{
    // A shared_ptr<void> keeps the deleter of the type it was made from, so lists of different
    // record types fit in one vector. Callers hand a list over after their last heap reading,
    // which keeps this vector's growth out of the figures.
    static std::vector<std::shared_ptr<void>> all;
    all.push_back(std::move(held));
}

// Totals over all records of a kind, in bytes for heap and raw; print divides them by count.
struct Cost {
    qsizetype count = 0;
    size_t heap = 0;
    size_t raw = 0;
};

// Needs a count and a raw total above zero, as both are divisors.
void print(const char *kind, const Cost &cost, const char *unit = "record")
{
    const double heap = double(cost.heap) / double(cost.count);
    const double raw = double(cost.raw) / double(cost.count);
    std::printf("%-24s %7lld %-7s %10.1f B %10.1f B %7.2fx\n", kind, static_cast<long long>(cost.count), unit, heap,
                raw, heap / raw);
}

template<typename Record>
Cost measure(SqlConnection &c, const QString &table, int n, const std::function<Record(int)> &make)
{
    // This first record only supplies the column names and is not inserted. Columns that SELECT *
    // returns beyond these are left out of the raw bytes.
    const QStringList columns = make(0).toMap().keys();
    insertAll(c, table, n, [&](int i) { return make(i).toMap(); });
    Cost cost;
    // Read after the inserts, because the in-memory database keeps its pages on the same heap and
    // they would otherwise count as record memory. The list is made after it, so its own storage
    // is included.
    const size_t before = heapInUse();
    auto list = std::make_shared<RecordList<Record>>();
    {
        // The block ends the life of the rows before the second reading. Text that only the rows
        // held is freed by then, while text a record still shares with them stays counted.
        const Rows rows = c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(table));
        cost.raw = rawBytes(rows, columns);
        list->reset(readRecords<Record>(rows, kTag));
    }
    // Both readings are unsigned, so the difference has meaning only when the heap has grown.
    cost.heap = heapInUse() - before;
    cost.count = list->size();
    keep(list);
    return cost;
}

Task task(int i)
{
    static const char *const stems[] = {"Call the dentist", "Pay rent",     "Buy milk",       "Send the report",
                                        "Book flights",     "Water plants", "Renew passport", "Email Anna"};
    static const char *const repeats[] = {"daily", "weekly", "monthly", "weekdays"};
    Task t(uuid(), shortTitle(stems[i % 8], i));
    if (i % 5 == 0)
        t.description = words(14, i);
    if (i % 10 < 7)
        t.due = daysAgo(i);
    t.priority = i % 4;
    t.done = i % 5 != 0;
    // Only multiples of 10 repeat, so the index is divided by 10 to reach all four rules; i itself
    // would only ever pick the first and third.
    t.repeat = i % 10 == 0 ? pick(repeats, i / 10) : QStringLiteral("none");
    t.remind = i % 3 == 0;
    t.notified = t.remind && t.done;
    t.tags = someTags(i);
    if (i % 10 == 7)
        t.checklist = {ChecklistItem(QStringLiteral("First step"), true), ChecklistItem(QStringLiteral("Then")),
                       ChecklistItem(QStringLiteral("Last step"))};
    t.created = daysAgo(i + 3);
    return t;
}

Note note(int i)
{
    Note n(uuid());
    n.title = shortTitle("Notes on", i);
    // One body in four is long, which makes the average (120 + 3 * 35) / 4, about 56 words.
    n.body = words(i % 4 == 0 ? 120 : 35, i);
    n.color = i % 6;
    n.pinned = i % 20 == 0;
    n.tags = someTags(i);
    n.created = daysAgo(i);
    n.updated = daysAgo(i / 2);
    return n;
}

VaultFile vaultFile(int i)
{
    static const char *const folders[] = {"", "", "", "Receipts", "Documents", ".journal", "", "Photos"};
    // Id and name are made first because the path contains both, so their text counts again in the
    // row's raw bytes.
    const QString id = uuid();
    const QString name = i % 3 == 0 ? QStringLiteral("IMG_%1.jpg").arg(20160000 + i * 13)
                                    : QStringLiteral("%1.pdf").arg(shortTitle("Scan", i));
    VaultFile f(id, name, QStringLiteral("/home/someone/.local/share/zelmo/vault/%1_%2").arg(id, name),
                pick(folders, i), 20000 + qint64(i) * 977);
    // For multiples of 5, someTags gives exactly one tag, so one file in five is tagged.
    if (i % 5 == 0)
        f.tags = someTags(i);
    f.created = daysAgo(i);
    return f;
}

Expense expense(int i)
{
    static const char *const cats[] = {"food",   "transport", "bills", "shopping", "health", "fun",
                                       "salary", "groceries", "rent",  "coffee",   "gifts",  "other"};
    static const char *const methods[] = {"Cash", "Card", "Card", "Bank", "Card", "UPI"};
    static const char *const notes[] = {"Lunch", "Coffee", "Groceries", "Bus", "Taxi home", "Dinner with friends"};
    const QString recurring = QStringLiteral("%1").arg(i % 40, 8, 10, QLatin1Char('0'));
    const bool booked = i % 10 == 0;
    // Five expenses in a row share one date and time, which spreads 10,000 of them over 2,000
    // days.
    const QDateTime date = daysAgo(i / 5);
    // Booked ids stay unique although only four recurring ids occur among them: two bookings of
    // the same one are at least 40 indexes, so 8 days, apart. For i = 50 the recurring part is
    // 00000010.
    Expense e(booked ? QStringLiteral("rec-%1-%2").arg(recurring).arg(date.toMSecsSinceEpoch()) : uuid(),
              2.5 + (i % 997) * 1.25, pick(cats, i));
    // Index 6 of the 12 categories is "salary", so income and that category fall on the same
    // records.
    e.kind = i % 12 == 6 ? QStringLiteral("income") : QStringLiteral("expense");
    e.method = pick(methods, i);
    if (i % 2 == 0)
        e.note = i % 8 == 0 ? words(4, i) : pick(notes, i / 2);
    e.date = date;
    if (i % 20 == 1)
        e.fileId = uuid();
    if (booked)
        e.recurringId = recurring;
    if (i % 33 == 0)
        e.customName = QStringLiteral("Pocket money");
    return e;
}

ExpenseCategory category(int i)
{
    return ExpenseCategory(uuid(), shortTitle("Category", i), i % 24, i % 12,
                           i % 5 == 0 ? QStringLiteral("income") : QStringLiteral("expense"));
}

Recurring recurring(int i)
{
    static const char *const freqs[] = {"monthly", "monthly", "weekly", "yearly", "daily"};
    // The negated index puts the date ahead of kNow: i = 5 gives five days and 39,595 seconds
    // later, 20:29:55 on 19 March.
    Recurring r(uuid(), 9.99 + i % 50, QStringLiteral("bills"), daysAgo(-(i % 30)));
    r.note = i % 2 == 0 ? shortTitle("Subscription", i) : QString();
    r.freq = pick(freqs, i);
    r.active = i % 7 != 0;
    return r;
}

JournalEntry journalEntry(int i)
{
    static const char *const places[] = {"", "", "Home", "Riverside", "Office", "", "Park", "Cafe Luna"};
    JournalEntry e(uuid());
    e.date = daysAgo(i);
    if (i % 5 < 3)
        e.title = shortTitle("A day of", i);
    e.body = words(60 + i % 80, i);
    e.mood = i % 6;
    e.place = pick(places, i);
    // Odd indexes can have a place without coordinates; together the two conditions give three
    // entries in eight a position.
    if (!e.place.isEmpty() && i % 2 == 0) {
        e.lat = 52.5 + (i % 100) * 0.001;
        e.lng = 13.4 + (i % 100) * 0.001;
    }
    e.bookmarked = i % 25 == 0;
    e.tags = someTags(i);
    if (i % 10 == 0)
        e.media = {JournalMedia(uuid(), QStringLiteral("photo"), QStringLiteral("IMG_%1.jpg").arg(i))};
    e.created = e.date;
    return e;
}

// Habits with five years of daily logs, made as the habit store's load
// makes them: the records, then one log per habit from its rows.
Cost measureHabits(SqlConnection &c)
{
    // Filled while the habits are inserted and read while their logs are, so the habits must go
    // first.
    QStringList ids;
    insertAll(c, Tables::habits, kHabits, [&](int i) {
        Habit h(uuid(), shortTitle("Habit", i));
        h.type = i % 3 == 0 ? QStringLiteral("count") : QStringLiteral("check");
        h.target = i % 3 == 0 ? 8 : 1;
        h.unit = i % 3 == 0 ? QStringLiteral("glasses") : QString();
        h.freq = i % 4 == 1 ? QStringLiteral("weekdays") : QStringLiteral("daily");
        if (i % 2 == 0)
            h.remindTime = QStringLiteral("08:30");
        h.created = kNow.addDays(-kHabitDays);
        ids << h.id;
        return h.toMap();
    });
    // The quotient of i picks the habit and the remainder its day: i = 1825 is the first habit's
    // log for today, i = 1826 the second habit's oldest, 1,825 days back.
    insertAll(c, Tables::habitLogs, kHabits * kHabitDays, [&](int i) {
        // Logged day by day, the oldest first.
        const int day = kHabitDays - 1 - i % kHabitDays;
        return Row{{QStringLiteral("habit_id"), ids.at(i / kHabitDays)},
                   {QStringLiteral("day"), dayKey(kNow.date().addDays(-day))},
                   {QStringLiteral("value"), qint64(1 + day % 3)}};
    });
    const QStringList habitColumns = Habit(QString(), QString()).toMap().keys();
    const QStringList logColumns = {QStringLiteral("habit_id"), QStringLiteral("day"), QStringLiteral("value")};
    Cost cost;
    const size_t before = heapInUse();
    auto list = std::make_shared<RecordList<Habit>>();
    auto logs = std::make_shared<QHash<QString, HabitLog>>();
    {
        const Rows habitRows = c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::habits));
        const Rows logRows = c.query(
            QStringLiteral("SELECT habit_id, day, value FROM %1 WHERE del=0").arg(Tables::habitLogs));
        cost.raw = rawBytes(habitRows, habitColumns) + rawBytes(logRows, logColumns);
        list->reset(readRecords<Habit>(habitRows, kTag));
        // The first row of a habit creates its log through operator[]; later rows with the same id
        // add to it.
        for (const Row &row : logRows)
            (*logs)[row.text(QStringLiteral("habit_id"))].insert(row.text(QStringLiteral("day")),
                                                                 int(row.integer(QStringLiteral("value"))));
    }
    cost.heap = heapInUse() - before;
    // Counts habits, not log rows, so the printed average for one habit includes its 1,826 logs.
    cost.count = list->size();
    keep(list);
    keep(logs);
    return cost;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The database lives in memory, so a run leaves no file behind.
    SqlConnection c(QStringLiteral(":memory:"));
    Schema::createAllTables(c);
    // measure reads every undeleted row of a table, so any category already there would be counted
    // along with its own 10,000.
    c.execute(QStringLiteral("DELETE FROM %1").arg(Tables::expenseCats));

    std::printf("%-24s %15s %12s %12s %8s\n", "kind", "records", "heap each", "row each", "ratio");
    print("Task", measure<Task>(c, Tables::tasks, kRecords, task));
    print("Note", measure<Note>(c, Tables::notes, kRecords, note));
    print("VaultFile", measure<VaultFile>(c, Tables::files, kRecords, vaultFile));
    print("Habit with 5 years' logs", measureHabits(c), "habits");
    print("Expense", measure<Expense>(c, Tables::expenses, kRecords, expense));
    print("ExpenseCategory", measure<ExpenseCategory>(c, Tables::expenseCats, kRecords, category));
    print("Recurring", measure<Recurring>(c, Tables::recurring, kRecords, recurring));
    print("JournalEntry", measure<JournalEntry>(c, Tables::journalEntries, kRecords, journalEntry));
    return 0;
}
