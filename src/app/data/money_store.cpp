/*
 * Keeps expenses, categories, budgets and recurring payments in memory in step with their tables,
 * and answers totals, date ranges and CSV export from them. A load builds the four lists on the
 * database worker, takes them over together, and then books the payments that have come due. Edits
 * await the database, then change the list, tell that list's own signal and finally changed().
 * Code that resumes after an await checks a QPointer before it touches the store. Booking goes
 * through the ordinary save(), so a booked payment is an expense like the others.
 */
#include "data/money_store.h"

#include "core/day_keys.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/money_text.h"
#include "core/state_error.h"
#include "data/budget.h"
#include "data/calendar_settings.h"
#include "data/data_store.h"
#include "data/drop_on_worker.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/reload_hook.h"
#include "data/tables.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

namespace zelmo {

namespace {

const QString kExpenses = Tables::expenses;
const QString kCategories = Tables::expenseCats;
const QString kBudgets = Tables::budgets;
const QString kRecurring = Tables::recurring;

// An item catches up by at most this many occurrences a run.
constexpr int kMaxPerRun = 500;

// Reading a local date-time as epoch milliseconds asks the C library for the
// zone's offset each time, about a microsecond, so the entries' list reads it
// once per entry and keeps it beside the entry for sorting and totals.
qint64 dateMs(const Expense &expense)
{
    return expense.date.toMSecsSinceEpoch();
}

// Range ends are built from calendar dates with this, not by adding 24 hours, so a day on which
// the clocks change still runs from midnight to midnight.
QDateTime midnight(const QDate &date)
{
    return localDateTime(date, QTime(0, 0));
}

// A CSV field in double quotes, each double quote inside doubled.
QString quoted(const QString &text)
{
    QString out = text;
    // The note 5" nail is written as "5"" nail".
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The shortest decimal text that reads back as the same number, always with
// a fraction part: 12 is "12.0", 0.1 is "0.1".
QString amountText(double amount)
{
    Expense::checkAmount(amount);
    // In fixed notation the largest double takes 309 digits and the smallest ones fewer than 330
    // characters, so any finite amount fits and the result's error code need not be read.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The entry a recurring payment books for one occurrence; booking it again
// replaces it.
Expense bookingOf(const Recurring &item, const QDateTime &due)
{
    // The id is made of the payment's id and the due time: "rent" due at 1700000000000 gives
    // "rec-rent-1700000000000". A run that stopped after booking but before the payment's new date
    // was stored therefore books under the same ids again, with no double entries.
    Expense entry(QStringLiteral("rec-%1-%2").arg(item.id).arg(due.toMSecsSinceEpoch()), item.amount, item.category);
    entry.kind = item.kind;
    entry.method = item.method;
    entry.note = item.note;
    entry.date = due;
    entry.recurringId = item.id;
    return entry;
}

DeletionPtr undoableIn(QPointer<DataStore> data, const QString &table, qint64 n)
{
    // The data store may have gone during the caller's await; the deletion returned then has an
    // undo that does nothing.
    if (data)
        return data->undoable(table, n);
    return Deletion::create([]() -> QCoro::Task<> { co_return; });
}

QCoro::Task<> undoDeleteCat(QPointer<DataStore> data, QString id, qint64 moved, qint64 catSeq, qint64 budgetSeq)
{
    // A number of 0 is a step the delete never reached.
    QList<ChangedRows> revived;
    if (data && catSeq) {
        const ChangedRows rows = co_await data->restoreDeleted(kCategories, catSeq);
        revived << rows;
    }
    if (data && budgetSeq) {
        const ChangedRows rows = co_await data->restoreDeleted(kBudgets, budgetSeq);
        revived << rows;
    }
    if (!data)
        co_return;
    // Only the entries that still carry the move's change number go back:
    // one edited since keeps its new category.
    const Row values{{QStringLiteral("category"), id}};
    const Row match{{QStringLiteral("sq"), moved}};
    // With a move numbered 40, an entry edited afterwards carries a later number, say 52, and does
    // not match. The update gets a change number of its own, which names the moved entries for
    // reading back.
    const qint64 movedBack = co_await data->touch(values, match);
    revived << ChangedRows::ofChanges(kExpenses, QList<qint64>{movedBack});
    // Read back in the order restored, so the category is listed again before the entries that
    // name it. The pointer is tested each time because the store may go during any of the awaits.
    for (const ChangedRows &rows : revived)
        if (data)
            co_await data->readBack(rows);
}

MoneyStore::Budgets budgetsOf(const Rows &rows, const QString &tag)
{
    MoneyStore::Budgets budgets;
    for (const Row &row : rows) {
        // The try stands inside the loop, so an unreadable row costs that one budget and the rest
        // still load.
        try {
            const Budget budget = Budget::fromMap(row);
            budgets.append({budget.category, budget.amount});
        } catch (const std::exception &e) {
            Diag::quiet(tag, e);
        }
    }
    return budgets;
}

// One budget read back; removed when its row is marked deleted.
struct BudgetBack {
    Budget budget;
    bool deleted = false;
};

} // namespace

MoneyStore::MoneyStore(DataStore &data, CalendarSettings &settings, QObject *parent)
    : QObject(parent), m_data(data), m_settings(settings), m_expenses(dateMs), m_bookings([this] {
          return processOnce();
      })
{
    connect(&m_bookings, &CoalescedRun::ended, this, &MoneyStore::recurringEnded);
    // A full reload goes through load(); the four hooks below it handle changed rows table by
    // table, so a change to one table need not rebuild the other lists.
    m_data.addReloadHook(reloadHookOf(*this));
    m_data.addRowsHook(kCategories, rowsHookOf(*this, &MoneyStore::readBackCategories));
    m_data.addRowsHook(kExpenses, rowsHookOf(*this, &MoneyStore::readBackExpenses));
    m_data.addRowsHook(kBudgets, rowsHookOf(*this, &MoneyStore::readBackBudgets));
    m_data.addRowsHook(kRecurring, rowsHookOf(*this, &MoneyStore::readBackRecurring));
}

QDate MoneyStore::today() const
{
    return m_data.clock().now().date();
}

// Takes the signal as a member pointer, so the four lists share one rule: an empty change set
// sends nothing. Callers send changed() themselves, once per operation.
void MoneyStore::tell(void (MoneyStore::*listChanged)(const ChangeSet &), const ChangeSet &changes)
{
    if (!changes.isEmpty())
        Q_EMIT(this->*listChanged)(changes);
}

// --- loading and writing ------------------------------------------------------

// The lists as a load builds them on the worker.
struct MoneyStore::Loaded {
    RecordList<ExpenseCategory> categories;
    RecordList<Expense> expenses{dateMs};
    Budgets budgets;
    RecordList<Recurring> recurring;
};

QCoro::Task<> MoneyStore::load()
{
    QPointer<MoneyStore> self(this);
    auto read = [](SqlConnection &c) {
        const QString tag = LogTags::moneyStoreLoad;
        auto live = [](QLatin1StringView table) { return QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(table); };
        // One pool for the three kinds: entries share their category's id
        // and recurring payment's id with those records.
        TextPool pool;
        Loaded loaded;
        // The per-record finishing step readRecords() takes; nothing needs adjusting here.
        auto keep = [](auto &) {};
        loaded.categories.reset(readRecords<ExpenseCategory>(c, live(Tables::expenseCats), tag, keep, pool));
        loaded.expenses.reset(readRecords<Expense>(c, live(Tables::expenses), tag, keep, pool));
        loaded.budgets =
            budgetsOf(c.query(QStringLiteral("SELECT category, amount FROM %1 WHERE del=0").arg(Tables::budgets)), tag);
        loaded.recurring.reset(readRecords<Recurring>(c, live(Tables::recurring), tag, keep, pool));
        return loaded;
    };
    Loaded loaded = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    // The four lists are all replaced before the first signal goes out, so a listener that looks
    // up a category while hearing of expenses sees both from the same load.
    const ChangeSet categories = m_categories.take(loaded.categories);
    const ChangeSet expenses = m_expenses.take(loaded.expenses);
    m_budgets.swap(loaded.budgets);
    const ChangeSet recurring = m_recurring.take(loaded.recurring);
    // By now "loaded" holds what the lists held before; freeing many records is left to the worker
    // when the database is open.
    dropOnWorker(m_data.isOpen() ? &m_data.db() : nullptr, std::move(loaded));
    tell(&MoneyStore::categoriesChanged, categories);
    tell(&MoneyStore::expensesChanged, expenses);
    // Budgets are plain pairs that are not compared with the old ones, so a load reports them all
    // as changed.
    tell(&MoneyStore::budgetsChanged, ChangeSet::all());
    tell(&MoneyStore::recurringChanged, recurring);
    Q_EMIT changed();
    // Last, because booking works from the recurring list just taken over and saves into the
    // expenses; the load's task ends after the booking does.
    co_await processRecurring();
}

// The common path for the three record lists. "list" points at a member of this store, so it may
// be used only after the check of "self" that follows the await.
template<typename Record, typename Finish>
QCoro::Task<> MoneyStore::readBackInto(ChangedRows rows, RecordList<Record> *list,
                                       void (MoneyStore::*listChanged)(const ChangeSet &), bool tableOrder,
                                       Finish finish)
{
    QPointer<MoneyStore> self(this);
    auto read = [rows, tableOrder, finish](SqlConnection &c) {
        return readBack<Record>(c, rows, LogTags::moneyStoreReadBack, tableOrder, finish);
    };
    const ReadBack<Record> back = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    tell(listChanged, list->apply(back.records, back.liveBefore, back.removed));
    Q_EMIT changed();
}

QCoro::Task<> MoneyStore::readBackCategories(ChangedRows rows)
{
    // Table order is asked for here and for recurring payments, whose lists were given no sort
    // key; the expenses are sorted by date and pass false.
    return readBackInto(std::move(rows), &m_categories, &MoneyStore::categoriesChanged, true, [](ExpenseCategory &) {});
}

QCoro::Task<> MoneyStore::readBackExpenses(ChangedRows rows)
{
    return readBackInto(std::move(rows), &m_expenses, &MoneyStore::expensesChanged, false, [](Expense &) {});
}

QCoro::Task<> MoneyStore::readBackRecurring(ChangedRows rows)
{
    QPointer<MoneyStore> self(this);
    // Awaited rather than returned as in the two methods above, since booking has to follow. The
    // inner task also ends normally when the store has gone, hence the check after it.
    co_await readBackInto(std::move(rows), &m_recurring, &MoneyStore::recurringChanged, true, [](Recurring &) {});
    // As after a load: a payment back or merged books what has come due.
    if (self)
        co_await processRecurring();
}

QCoro::Task<> MoneyStore::readBackBudgets(ChangedRows rows)
{
    QPointer<MoneyStore> self(this);
    auto read = [rows](SqlConnection &c) {
        QList<BudgetBack> budgets;
        for (const Row &row : rows.read(c)) {
            try {
                // Deleted rows are parsed as well: their category tells which budget to remove.
                const bool deleted = row.integer(QStringLiteral("del")) != 0;
                budgets << BudgetBack{Budget::fromMap(row, deleted), deleted};
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::moneyStoreReadBack, e);
            }
        }
        return budgets;
    };
    const QList<BudgetBack> budgets = co_await m_data.db().run(std::move(read));
    if (!self)
        co_return;
    // The changes of all rows are united, so one signal covers the batch.
    ChangeSet changes;
    for (const auto &[budget, deleted] : budgets)
        changes.unite(deleted ? removeBudget(budget.category) : putBudget(budget.category, budget.amount));
    tell(&MoneyStore::budgetsChanged, changes);
    Q_EMIT changed();
}

QCoro::Task<> MoneyStore::save(Expense expense)
{
    // The checks stand before the first await, so an expense they refuse reaches neither the table
    // nor the list. Booked payments pass through here too.
    Expense::checkAmount(expense.amount);
    Expense::checkDate(expense.date);
    const ExpensePtr record = std::make_shared<const Expense>(std::move(expense));
    QPointer<MoneyStore> self(this);
    co_await m_data.put(kExpenses, record->toMap());
    if (!self)
        co_return;
    tell(&MoneyStore::expensesChanged, m_expenses.put(record));
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> MoneyStore::deleteExpense(ExpensePtr expense)
{
    QPointer<MoneyStore> self(this);
    // Taken before the await, since m_data cannot be reached through this store once it is gone.
    // The row is marked deleted by then, and the caller still gets an undo for it.
    QPointer<DataStore> data(&m_data);
    const Row match{{QStringLiteral("id"), expense->id}};
    const qint64 n = co_await m_data.tombstone(kExpenses, match);
    if (self) {
        tell(&MoneyStore::expensesChanged, m_expenses.remove(expense->id));
        Q_EMIT changed();
    }
    co_return undoableIn(data, kExpenses, n);
}

QCoro::Task<> MoneyStore::saveCat(ExpenseCategory category)
{
    const ExpenseCategoryPtr record = std::make_shared<const ExpenseCategory>(std::move(category));
    QPointer<MoneyStore> self(this);
    co_await m_data.put(kCategories, record->toMap());
    if (!self)
        co_return;
    tell(&MoneyStore::categoriesChanged, m_categories.put(record));
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> MoneyStore::deleteCat(ExpenseCategoryPtr category)
{
    QPointer<MoneyStore> self(this);
    QPointer<DataStore> data(&m_data);
    const QString id = category->id;
    // Entries move to the fallback category of the same kind, so income stays under an income
    // category and spending under a spending one.
    const QString receiver = category->isIncome() ? QStringLiteral("other_income") : QStringLiteral("other");
    const Row values{{QStringLiteral("category"), receiver}};
    const Row ofCategory{{QStringLiteral("category"), id}};
    const Row catMatch{{QStringLiteral("id"), id}};
    // The entries move first: if the work stops after this step, the category still exists and no
    // entry is left naming a deleted one.
    const qint64 moved = co_await m_data.touch(values, ofCategory);
    // Zero tells undoDeleteCat() that the step was not reached. The store is tested before each of
    // the two steps because m_data is reached through it.
    qint64 catSeq = 0;
    qint64 budgetSeq = 0;
    if (self)
        catSeq = co_await m_data.tombstone(kCategories, catMatch);
    if (self)
        budgetSeq = co_await m_data.tombstone(kBudgets, ofCategory);
    if (self) {
        // Returning null leaves an entry as it is. Listed records are const and shared with
        // whoever holds them, so a changed entry is a new record, not an edit in place.
        auto move = [&id, &receiver](const Expense &expense) -> ExpensePtr {
            if (expense.category != id)
                return nullptr;
            Expense next = expense;
            next.category = receiver;
            return std::make_shared<const Expense>(std::move(next));
        };
        tell(&MoneyStore::expensesChanged, m_expenses.update(move));
        tell(&MoneyStore::categoriesChanged, m_categories.remove(id));
        tell(&MoneyStore::budgetsChanged, removeBudget(id));
        Q_EMIT changed();
    }
    auto undo = [data, id, moved, catSeq, budgetSeq] { return undoDeleteCat(data, id, moved, catSeq, budgetSeq); };
    co_return DataStore::deletion(data, std::move(undo));
}

ChangeSet MoneyStore::putBudget(const QString &key, double amount)
{
    // A known category keeps its place in the list and is reported as updated; an unknown one is
    // appended and reported as added.
    for (auto &[category, value] : m_budgets)
        if (category == key) {
            value = amount;
            return {.updated = {key}};
        }
    m_budgets.append({key, amount});
    return {.added = {key}};
}

ChangeSet MoneyStore::removeBudget(const QString &key)
{
    // Removing a budget that does not exist gives an empty change set, so tell() sends no signal
    // for it.
    if (m_budgets.removeIf([&key](const auto &budget) { return budget.first == key; }) == 0)
        return {};
    return {.removed = {key}};
}

QCoro::Task<> MoneyStore::setBudget(QString key, std::optional<double> amount)
{
    if (amount)
        Expense::checkAmount(*amount);
    QPointer<MoneyStore> self(this);
    // No amount, zero or a negative amount all mean "no budget": 0 marks the row deleted, 250
    // writes it. The amount is read further down only when "remove" is false, so it is known to be
    // there.
    const bool remove = !amount || *amount <= 0;
    if (remove) {
        const Row match{{QStringLiteral("category"), key}};
        co_await m_data.tombstone(kBudgets, match);
    } else {
        const Row row{{QStringLiteral("category"), key}, {QStringLiteral("amount"), *amount}};
        co_await m_data.put(kBudgets, row);
    }
    if (!self)
        co_return;
    tell(&MoneyStore::budgetsChanged, remove ? removeBudget(key) : putBudget(key, *amount));
    Q_EMIT changed();
}

QCoro::Task<> MoneyStore::saveRecurring(Recurring item)
{
    Expense::checkAmount(item.amount);
    const RecurringPtr record = std::make_shared<const Recurring>(std::move(item));
    QPointer<MoneyStore> self(this);
    co_await m_data.put(kRecurring, record->toMap());
    if (!self)
        co_return;
    tell(&MoneyStore::recurringChanged, m_recurring.put(record));
    Q_EMIT changed();
    // A payment saved with a due date already past is booked at once instead of waiting for the
    // next load.
    co_await processRecurring();
}

QCoro::Task<DeletionPtr> MoneyStore::deleteRecurring(RecurringPtr item)
{
    QPointer<MoneyStore> self(this);
    QPointer<DataStore> data(&m_data);
    const Row match{{QStringLiteral("id"), item->id}};
    // Marks just the payment itself; the entries it has booked stay in the expenses.
    const qint64 n = co_await m_data.tombstone(kRecurring, match);
    if (self) {
        tell(&MoneyStore::recurringChanged, m_recurring.remove(item->id));
        Q_EMIT changed();
    }
    co_return undoableIn(data, kRecurring, n);
}

// --- recurring payments -------------------------------------------------------

QCoro::Task<> MoneyStore::processRecurring()
{
    // The items are being replaced: the first run after the restore books
    // what came due meanwhile.
    if (m_data.isRestoring())
        co_return;
    // Callers do not start processOnce() themselves: m_bookings runs it, and its ended signal is
    // what the constructor passes on as recurringEnded.
    co_await m_bookings.run();
}

QCoro::Task<> MoneyStore::processOnce()
{
    QPointer<MoneyStore> self(this);
    // Read once, so the whole run uses one moment; what comes due while it is saving waits for
    // another run.
    const qint64 now = m_data.nowTs();
    // A copy of the list, because m_recurring can change during the awaits below and the loop must
    // not walk a changing list.
    const QList<RecurringPtr> items = m_recurring.items();
    // An item deleted, or replaced by a save or a load, while this run
    // awaited its writes is left alone: putting its row would bring it back.
    auto listed = [this](const RecurringPtr &item) { return m_recurring.find(item->id) == item; };
    for (const RecurringPtr &item : items) {
        Recurring moved = *item;
        int booked = 0;
        // A monthly payment due 1 January and processed on 15 March books 1 January, 1 February
        // and 1 March, and its next date becomes 1 April. With 600 daily occurrences due, one run
        // books 500 and stores the date reached, from which a later run goes on.
        while (moved.active && moved.next.toMSecsSinceEpoch() <= now && booked < kMaxPerRun && listed(item)) {
            const QDateTime due = moved.next;
            Expense entry = bookingOf(moved, due);
            co_await save(std::move(entry));
            if (!self)
                co_return;
            const QDateTime next = moved.advance(due);
            // A date that stands still or goes back would make the loop book the same occurrence
            // again up to the limit.
            if (!next.isValid() || next <= due) {
                Diag::quiet(LogTags::moneyStoreAdvance,
                            StateError(QStringLiteral("A recurring payment does not move on from %1")
                                           .arg(due.toString(Qt::ISODate))));
                break;
            }
            moved.next = next;
            ++booked;
        }
        // Nothing to store when the date has not moved, and a record replaced meanwhile must not
        // be overwritten by this older copy.
        if (booked == 0 || !listed(item))
            continue;
        const RecurringPtr record = std::make_shared<const Recurring>(std::move(moved));
        // Written once per payment, after its entries. Stopping in between leaves the old date in
        // the table, and the next run repeats the bookings under the same ids.
        co_await m_data.put(kRecurring, record->toMap());
        if (!self)
            co_return;
        // Tested again because the payment may have been replaced during the write; the list then
        // keeps the newer record.
        if (listed(item))
            tell(&MoneyStore::recurringChanged, m_recurring.put(record));
        Q_EMIT changed();
    }
}

// --- questions ----------------------------------------------------------------

std::optional<double> MoneyStore::budget(const QString &key) const
{
    for (const auto &[category, amount] : m_budgets)
        if (category == key)
            return amount;
    return std::nullopt;
}

QList<ExpenseCategoryPtr> MoneyStore::catsOf(const QString &kind) const
{
    QList<ExpenseCategoryPtr> out;
    for (const ExpenseCategoryPtr &category : m_categories.items())
        if (category->kind == kind)
            out << category;
    return out;
}

ExpenseCategoryPtr MoneyStore::cat(const QString &id) const
{
    return m_categories.find(id);
}

QString MoneyStore::labelOf(const Expense &expense) const
{
    // The entry's own name wins, then its category's name; when the category is not in the list,
    // the bare category id is shown.
    if (!expense.customName.isEmpty())
        return expense.customName;
    const ExpenseCategoryPtr category = cat(expense.category);
    return category ? category->name : expense.category;
}

QString MoneyStore::symbol() const
{
    return m_settings.currency();
}

QString MoneyStore::fmt(double amount) const
{
    return money(amount, symbol());
}

// Ranges include their start and exclude their end, as summarize() tests them, so neighbouring
// periods share a boundary without sharing an entry. The offset counts whole periods from the
// current one, -1 being the one before; "all" and "custom" ignore it.
Range MoneyStore::rangeFor(Period period, int offset, std::optional<Range> custom) const
{
    const QDate day = today();
    switch (period) {
    case Period::today: {
        const QDate start = day.addDays(offset);
        return {midnight(start), midnight(start.addDays(1))};
    }
    case Period::week: {
        // On Wednesday 15 May 2024 with weeks starting on Monday, offset -1 gives 6 May up to 13
        // May. The product is taken in 64 bits so that a large offset cannot overflow an int.
        const QDate start = startOfWeek(midnight(day), m_settings.weekStart()).date().addDays(7 * qint64(offset));
        return {midnight(start), midnight(start.addDays(7))};
    }
    case Period::month: {
        // Counted from the first of the month, a day every month has: on 31 March, offset -1 gives
        // 1 February up to 1 March.
        const QDate start = addMonthsOverflowing(QDate(day.year(), day.month(), 1), offset);
        return {midnight(start), midnight(addMonthsOverflowing(start, 1))};
    }
    case Period::year: {
        const QDate start(day.year() + offset, 1, 1);
        return {midnight(start), midnight(QDate(start.year() + 1, 1, 1))};
    }
    case Period::all: {
        const qint64 todayStart = midnight(day).toMSecsSinceEpoch();
        // Starting from today covers an empty list and one whose entries all lie in the future.
        // The range still ends with today, so later entries stay outside it.
        qint64 earliest = todayStart;
        for (const qint64 ms : m_expenses.keys())
            earliest = std::min(earliest, ms);
        return {dayOnly(QDateTime::fromMSecsSinceEpoch(earliest)), midnight(day.addDays(1))};
    }
    case Period::custom:
        if (custom)
            return *custom;
        // Without a range given, "custom" means the current month up to and including today.
        return {midnight(QDate(day.year(), day.month(), 1)), midnight(day.addDays(1))};
    }
    return {};
}

// Spending of 20 and 5 on food in one day plus an income of 100 gives count 3, income 100 and
// spent 25, with 25 for food, 25 for the day, and the 20 as the largest.
Summary MoneyStore::summarize(const Range &range) const
{
    const qint64 start = range.start.toMSecsSinceEpoch();
    const qint64 end = range.end.toMSecsSinceEpoch();
    Summary out;
    // Totals by category go through a hash (ordering texts on every entry
    // costs more than the rest of the pass); entries of one day come
    // together, so the day's total is looked up once per run of them.
    QHash<QString, double> byCategory;
    QDate lastDay;
    double *dayTotal = nullptr;
    const QList<ExpensePtr> &expenses = m_expenses.items();
    // Runs parallel to the items: times[i] is the date of expenses[i] in milliseconds, so entries
    // outside the range are passed over without converting a date.
    const QList<qint64> &times = m_expenses.keys();
    for (qsizetype i = 0; i < expenses.size(); ++i) {
        const qint64 at = times[i];
        if (at < start || at >= end)
            continue;
        const Expense &expense = *expenses[i];
        ++out.count;
        // Income adds to the count and its own total; the totals by category and day and the
        // largest entry cover spending alone.
        if (expense.isIncome()) {
            out.income += expense.amount;
            continue;
        }
        out.spent += expense.amount;
        byCategory[expense.category] += expense.amount;
        const QDate day = expense.date.date();
        // The pointer leads into out.byDay, which gains items nowhere else, and it is fetched anew
        // at each change of day, so it is not used after a later insertion. Entries out of day
        // order would still add up correctly.
        if (!dayTotal || day != lastDay) {
            dayTotal = &out.byDay[day];
            lastDay = day;
        }
        *dayTotal += expense.amount;
        // The comparison is strict, so of several equal amounts the first in list order is kept.
        if (!out.largest || expense.amount > out.largest->amount)
            out.largest = expenses[i];
    }
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it)
        out.byCategory.insert(it.key(), it.value());
    return out;
}

double MoneyStore::spentInMonth(const QDate &day, const std::optional<QString> &category) const
{
    const QDate first(day.year(), day.month(), 1);
    // Any day stands for its whole month: 17 February 2024 covers 1 February up to 1 March. A
    // category without spending gives 0.
    const Summary summary = summarize({midnight(first), midnight(addMonthsOverflowing(first, 1))});
    return category ? summary.byCategory.value(*category, 0) : summary.spent;
}

QString MoneyStore::toCsv(const QList<ExpensePtr> &entries) const
{
    QString out = QStringLiteral("Date,Type,Category,Amount,Method,Note\n");
    for (const ExpensePtr &expense : entries) {
        // A bare method holding a separator would shift the columns after it.
        const QString &method = expense->method;
        // The method is quoted only when it holds a comma, a double quote or a line break.
        const bool quoteMethod = method.contains(QLatin1Char(',')) || method.contains(QLatin1Char('"')) ||
                                 method.contains(QLatin1Char('\n')) || method.contains(QLatin1Char('\r'));
        // The fields must follow the order of the header row. Category Food, amount 12, method
        // cash and note lunch end the line as "Food",12.0,cash,"lunch". The amount is written with
        // a point whatever the locale, so it cannot bring in an extra comma.
        out += dayKey(expense->date) + QLatin1Char(',') + expense->kind + QLatin1Char(',') + quoted(labelOf(*expense)) +
               QLatin1Char(',') + amountText(expense->amount) + QLatin1Char(',') +
               (quoteMethod ? quoted(method) : method) + QLatin1Char(',') + quoted(expense->note) + QLatin1Char('\n');
    }
    return out;
}

} // namespace zelmo
