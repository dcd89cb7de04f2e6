/*
 * Tests whether a row can be loaded by running its table's record reader and dropping the record.
 * check() looks the reader up by table name in a map built on first use, and an error thrown by
 * the reader passes through to the caller.
 */
#include "data/table_reader.h"

#include "data/budget.h"
#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/habit_log.h"
#include "data/journal_entry.h"
#include "data/note.h"
#include "data/recurring.h"
#include "data/tables.h"
#include "data/task.h"
#include "data/vault_file.h"

#include <QHash>

namespace zelmo {

namespace {

template<typename Record>
void readAs(const Row &row)
{
    Record::fromMap(row);
}

using Reader = void (*)(const Row &);

const QHash<QString, Reader> &readers()
{
    static const QHash<QString, Reader> byTable = {
        {Tables::tasks, &readAs<Task>},
        {Tables::notes, &readAs<Note>},
        {Tables::files, &readAs<VaultFile>},
        {Tables::habits, &readAs<Habit>},
        {Tables::habitLogs, &readAs<HabitLogRow>},
        {Tables::expenseCats, &readAs<ExpenseCategory>},
        {Tables::expenses, &readAs<Expense>},
        {Tables::budgets, &readAs<Budget>},
        {Tables::recurring, &readAs<Recurring>},
        {Tables::journalEntries, &readAs<JournalEntry>},
    };
    return byTable;
}

} // namespace

void TableReader::check(const QString &table, const Row &row)
{
    // A table without an entry, such as kv, gives a null pointer, and its row passes unread.
    if (const Reader read = readers().value(table))
        read(row);
}

} // namespace zelmo
