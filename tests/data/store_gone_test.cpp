// A store over the data store may go while its load or a read-back of its
// rows runs on the worker: the job's result is dropped and nothing else
// changes.
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "support/fake_calendar_settings.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelmo {

namespace {

// A store made over the data store, its load, and an operation that writes
// one record and hands back the undo of its deletion.
struct GoneCase {
    const char *what;
    std::function<std::unique_ptr<QObject>(DataStore &, CalendarSettings &)> make;
    std::function<QCoro::Task<>(QObject *)> load;
    std::function<DeletionPtr(QObject *)> deleteOne;
    QString table;
};

QList<GoneCase> goneCases()
{
    return {
        {"habits", [](DataStore &d, CalendarSettings &s) { return std::make_unique<HabitStore>(d, s); },
         [](QObject *o) { return static_cast<HabitStore *>(o)->load(); },
         [](QObject *o) {
             auto *habits = static_cast<HabitStore *>(o);
             runTask(habits->save(Habit(QStringLiteral("h"), QStringLiteral("Read"))));
             return runTask(habits->deleteHabit(habits->habits().first()));
         },
         QStringLiteral("habits")},
        {"money", [](DataStore &d, CalendarSettings &s) { return std::make_unique<MoneyStore>(d, s); },
         [](QObject *o) { return static_cast<MoneyStore *>(o)->load(); },
         [](QObject *o) {
             auto *money = static_cast<MoneyStore *>(o);
             runTask(money->save(Expense(QStringLiteral("e"), 5, QStringLiteral("food"))));
             return runTask(money->deleteExpense(money->expenses().first()));
         },
         QStringLiteral("expenses")},
        {"journal", [](DataStore &d, CalendarSettings &) { return std::make_unique<JournalStore>(d); },
         [](QObject *o) { return static_cast<JournalStore *>(o)->load(); },
         [](QObject *o) {
             auto *journal = static_cast<JournalStore *>(o);
             runTask(journal->save(JournalEntry(QStringLiteral("j"))));
             return runTask(journal->deleteEntry(journal->entries().first()));
         },
         QStringLiteral("journal_entries")},
    };
}

} // namespace

TEST(StoreGone, ALoadWhoseStoreGoesMeanwhileEndsQuietly)
{
    for (const GoneCase &c : goneCases()) {
        SCOPED_TRACE(c.what);
        TempStore t;
        FakeCalendarSettings calendar;
        std::unique_ptr<QObject> store = c.make(*t.store, calendar);
        QCoro::Task<> loading = c.load(store.get());
        store.reset();
        EXPECT_NO_THROW(runTask(std::move(loading)));
        // The data store's hooks pass over the store that went.
        EXPECT_NO_THROW(runTask(t.store->reload()));
    }
}

TEST(StoreGone, AnUndoWhoseStoreWentRevivesTheRowWithoutIt)
{
    for (const GoneCase &c : goneCases()) {
        SCOPED_TRACE(c.what);
        TempStore t;
        FakeCalendarSettings calendar;
        std::unique_ptr<QObject> store = c.make(*t.store, calendar);
        DeletionPtr deletion = c.deleteOne(store.get());
        store.reset();
        EXPECT_NO_THROW(runTask(deletion->undo()));
        EXPECT_EQ(t.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(c.table)).size(), 1);
    }
}

} // namespace zelmo
