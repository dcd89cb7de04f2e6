#pragma once

#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/habit_log.h"
#include "data/habit_stats.h"
#include "data/journal_entry.h"
#include "data/note.h"
#include "data/task.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zelmo {

class DataStore;
class HabitStore;
class JournalStore;
class MoneyStore;

// A cell of the mirror: a QString, a qint64 or a double, nothing else.
using SheetCell = QVariant;
using SheetRow = QList<SheetCell>;

// One tab of the Sheets mirror.
struct SheetTab {
    QString title;
    QStringList header;
    QList<SheetRow> rows;
};

// What the tabs are made of, taken from the stores on the UI thread: the
// records are shared and never change, so the tabs can be built on another.
struct SheetSources {
    QList<ExpensePtr> expenses;
    QList<ExpenseCategoryPtr> categories;
    QList<TaskPtr> tasks;
    QList<HabitPtr> habits;
    QList<HabitStats> stats;
    QList<QDate> started;
    QHash<QString, HabitLog> logs;
    QList<NotePtr> notes;
    QList<JournalEntryPtr> entries;
    QString currency;

    static SheetSources of(const DataStore &data, const MoneyStore &money, const HabitStore &habits,
                           const JournalStore &journal, QString currency);
};

// The user's records as the tabs of the one-way Sheets mirror. It reads the
// stores' lists as they stand and writes nothing; one is made per export.
class SheetRows {
public:
    static constexpr int longestText = 40000;

    SheetRows(const DataStore &data, const MoneyStore &money, const HabitStore &habits, const JournalStore &journal,
              QString currency);
    explicit SheetRows(SheetSources sources);

    // The kinds ("money", "tasks", "habits", "notes", "journal") in order.
    static const QStringList &kinds();
    // The six titles in their fixed order.
    static const QStringList &titles();
    // The titles a kind fills.
    static QStringList titlesOf(const QString &kind);

    // The tabs of the kinds chosen, always in the fixed order.
    QList<SheetTab> build(const QSet<QString> &kinds) const;

    SheetTab moneyTab() const;
    SheetTab tasksTab() const;
    SheetTab habitsTab() const;
    SheetTab habitCheckInsTab() const;
    SheetTab notesTab() const;
    SheetTab journalTab() const;

    // A text cut to longestText characters and "…".
    static QString cut(const QString &text);

private:
    SheetSources m_src;
};

} // namespace zelmo
