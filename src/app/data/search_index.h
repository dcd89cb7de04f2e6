#pragma once

#include "data/expense.h"
#include "data/expense_category.h"
#include "data/habit.h"
#include "data/note.h"
#include "data/task.h"
#include "data/vault_file.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zelmo {

class DataStore;
class HabitStore;
class MoneyStore;

// Finds typed text in everything the user keeps: tasks, notes, habits
// (archived ones too), money entries (newest first) and the visible vault
// files. A record matches when its search text, lower-cased in the locale,
// holds the query as plain text anywhere; accents are not folded. The
// lower-cased texts are kept by record: records are never changed in place,
// so only records published since the last search are lowered again.
class SearchIndex {
public:
    // Of the money matches only the newest this many are listed.
    static constexpr int moneyLimit = 30;

    struct Results {
        QList<TaskPtr> tasks;
        QList<NotePtr> notes;
        QList<HabitPtr> habits;
        QList<ExpensePtr> money;
        QList<VaultFilePtr> files;
        bool isEmpty() const;
    };

    // Records with their lower-cased texts, in the store's order.
    template<typename Record>
    struct Kind {
        QList<std::shared_ptr<const Record>> records;
        QList<QString> texts;
    };
    // The lists as published at one moment, to be lowered elsewhere.
    struct Sources {
        QList<TaskPtr> tasks;
        QList<NotePtr> notes;
        QList<HabitPtr> habits;
        QList<ExpensePtr> entries;
        QList<ExpenseCategoryPtr> categories;
        QList<VaultFilePtr> files;
        QLocale locale;
    };
    struct Lowered {
        Kind<Task> tasks;
        Kind<Note> notes;
        Kind<Habit> habits;
        Kind<Expense> entries;
        Kind<VaultFile> files;
        QList<ExpenseCategoryPtr> categories;
    };

    SearchIndex(DataStore &data, HabitStore &habits, MoneyStore &money, QLocale locale = QLocale());

    // The typed text as the query: trimmed and lower-cased in the locale.
    QString queryOf(const QString &typed) const;
    // Every match of a query made by queryOf(); nothing for an empty one.
    Results find(const QString &query);

    // What the stores publish now.
    Sources sources() const;
    // Lowers every text of the sources on a thread of Qt's pool: the records
    // are never changed, so they may be read there while the stores go on.
    static QCoro::Task<std::shared_ptr<const Lowered>> lower(Sources sources);
    // Takes texts lowered elsewhere; records published since are lowered at
    // the next search.
    void adopt(const Lowered &lowered);

    // The texts searched, before lower-casing: the parts that are not empty
    // joined by single spaces.
    static QString textOf(const Task &task);
    static QString textOf(const Note &note);
    static QString textOf(const Habit &habit);
    static QString textOf(const Expense &entry, const QString &label);
    static QString textOf(const VaultFile &file);
    // An amount in the shortest form that reads back the same, always with
    // a decimal point: 250.0, 12.5.
    static QString amountText(double amount);

private:
    template<typename Record, typename Text>
    static void update(Kind<Record> &kind, const QList<std::shared_ptr<const Record>> &records, Text text,
                       const QLocale &locale);
    template<typename Record>
    static QList<std::shared_ptr<const Record>> scan(const Kind<Record> &kind, const QString &query, int limit = -1);
    void refreshAll();

    DataStore &m_data;
    HabitStore &m_habits;
    MoneyStore &m_money;
    QLocale m_locale;
    Kind<Task> m_tasks;
    Kind<Note> m_notes;
    Kind<Habit> m_habitTexts;
    Kind<Expense> m_entries;
    Kind<VaultFile> m_files;
    // The categories the entries' labels were read with.
    QList<ExpenseCategoryPtr> m_categories;
};

} // namespace zelmo
