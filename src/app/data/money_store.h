#pragma once

#include "core/change_set.h"
#include "core/deletion.h"
#include "data/changed_rows.h"
#include "data/coalesced_run.h"
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/period.h"
#include "data/range.h"
#include "data/record_list.h"
#include "data/recurring.h"
#include "data/summary.h"

#include <QDate>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace zelmo {

class CalendarSettings;
class DataStore;

// The money records in memory (categories, entries newest first, budgets and
// recurring payments), written through the data store. It books recurring
// payments that have come due, works out the ranges of the money periods,
// totals a range and writes entries as CSV text. "Today" is the local date
// of the data store's clock; weeks begin on the settings' week start.
// Every write goes to the database first; the lists change only once it has
// succeeded.
class MoneyStore : public QObject {
    Q_OBJECT
public:
    // Category id ("" for the overall budget) and amount, in the order set.
    using Budgets = QList<std::pair<QString, double>>;

    // Registers load() as a reload hook of the data store, and hooks that
    // read changed rows of its tables back in place.
    MoneyStore(DataStore &data, CalendarSettings &settings, QObject *parent = nullptr);

    // Re-reads everything (a row that cannot be read is skipped and logged),
    // notifies, then books the recurring payments that have come due.
    QCoro::Task<> load();

    // Amounts that are not finite numbers and dates outside the years 1 to
    // 9999 are refused with a FormatError before anything is written.
    QCoro::Task<> save(Expense expense);
    QCoro::Task<DeletionPtr> deleteExpense(ExpensePtr expense);
    QCoro::Task<> saveCat(ExpenseCategory category);
    // Moves the category's entries to "other" ("other_income" for an income
    // category) and deletes the category and its budget. Undo brings both
    // back and moves back the entries not changed since.
    QCoro::Task<DeletionPtr> deleteCat(ExpenseCategoryPtr category);
    // No amount, or one not above 0, removes the budget.
    QCoro::Task<> setBudget(QString key, std::optional<double> amount);
    // Saves the item, then books what has come due.
    QCoro::Task<> saveRecurring(Recurring item);
    QCoro::Task<DeletionPtr> deleteRecurring(RecurringPtr item);

    // Books every occurrence of an active recurring payment that is not
    // after now, at most 500 per item and run, under the id
    // "rec-<item id>-<occurrence in epoch ms>" (so booking one again only
    // replaces it), then saves each item that moved on. One run at a time:
    // a call made while one runs makes it run once more and completes with
    // the outcome of that run (its failure too), so no occurrence is skipped
    // by two runs stepping one item. Books nothing while a restore runs.
    QCoro::Task<> processRecurring();

    const QList<ExpenseCategoryPtr> &categories() const { return m_categories.items(); }
    const QList<ExpensePtr> &expenses() const { return m_expenses.items(); }
    // The epoch milliseconds of each entry's date, in the entries' order.
    const QList<qint64> &expenseTimes() const { return m_expenses.keys(); }
    const Budgets &budgets() const { return m_budgets; }
    std::optional<double> budget(const QString &key) const;
    const QList<RecurringPtr> &recurring() const { return m_recurring.items(); }

    QList<ExpenseCategoryPtr> catsOf(const QString &kind) const;
    ExpenseCategoryPtr cat(const QString &id) const;
    // The custom name, else the category's name, else the category id.
    QString labelOf(const Expense &expense) const;
    // The settings' currency symbol, and an amount shown with it.
    QString symbol() const;
    QString fmt(double amount) const;

    // The range of a period moved by whole periods (0 the current one, -1
    // the one before). "all" and "custom" ignore the offset; "custom" without
    // a range is this month up to the end of today.
    Range rangeFor(Period period, int offset = 0, std::optional<Range> custom = std::nullopt) const;
    Summary summarize(const Range &range) const;
    // The spending of the calendar month that holds the day, in one
    // category when given.
    double spentInMonth(const QDate &day, const std::optional<QString> &category = std::nullopt) const;
    // The header "Date,Type,Category,Amount,Method,Note" and one line per
    // entry, each ended by a line feed.
    QString toCsv(const QList<ExpensePtr> &entries) const;

Q_SIGNALS:
    void changed();
    // What a change did to one list, just before changed(); everything after
    // a load. Budgets go by their key ("" for the overall budget).
    void expensesChanged(const ChangeSet &changes);
    void categoriesChanged(const ChangeSet &changes);
    void budgetsChanged(const ChangeSet &changes);
    void recurringChanged(const ChangeSet &changes);
    // When a run of processRecurring has ended (also when it failed).
    void recurringEnded();

private:
    struct Loaded;
    // Read changed rows of each table back in place; the entries go by
    // date, the other lists in the table's order.
    template<typename Record, typename Finish>
    QCoro::Task<> readBackInto(ChangedRows rows, RecordList<Record> *list,
                               void (MoneyStore::*listChanged)(const ChangeSet &), bool tableOrder, Finish finish);
    QCoro::Task<> readBackCategories(ChangedRows rows);
    QCoro::Task<> readBackExpenses(ChangedRows rows);
    QCoro::Task<> readBackBudgets(ChangedRows rows);
    QCoro::Task<> readBackRecurring(ChangedRows rows);
    QCoro::Task<> processOnce();
    QDate today() const;
    // Emits the list's signal unless nothing changed; changed() is the caller's.
    void tell(void (MoneyStore::*listChanged)(const ChangeSet &), const ChangeSet &changes);
    ChangeSet putBudget(const QString &key, double amount);
    ChangeSet removeBudget(const QString &key);

    DataStore &m_data;
    CalendarSettings &m_settings;
    RecordList<ExpenseCategory> m_categories;
    // Newest first, by the epoch milliseconds of each entry's date.
    RecordList<Expense> m_expenses;
    Budgets m_budgets;
    RecordList<Recurring> m_recurring;
    // One booking run at a time; a caller that joins one gets the outcome
    // of the run after it.
    CoalescedRun m_bookings;
};

} // namespace zelmo
