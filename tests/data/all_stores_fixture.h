#pragma once

#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "support/fake_calendar_settings.h"
#include "support/temp_store.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

// A real data store on a temporary folder with the habit, money and journal
// stores over it; the stores read a fake week start and currency.
struct AllStoresTest : testing::Test {
    using Operation = std::function<QCoro::Task<>()>;

    TempStore t;
    FakeCalendarSettings calendar;
    HabitStore habits{*t.store, calendar};
    MoneyStore money{*t.store, calendar};
    JournalStore journal{*t.store};

    AllStoresTest()
    {
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
    }

    // Every later insert into and update of the tables fails in SQLite, as
    // on a full disk, until allowWrites.
    void failWrites(const QStringList &tables)
    {
        for (const QString &table : tables)
            for (const char *event : {"INSERT", "UPDATE"})
                runTask(t.store->db().execute(
                    QStringLiteral(
                        "CREATE TRIGGER \"fail_%1_%2\" BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(table, QLatin1String(event))));
    }

    void allowWrites(const QStringList &tables)
    {
        for (const QString &table : tables)
            for (const char *event : {"INSERT", "UPDATE"})
                runTask(t.store->db().execute(
                    QStringLiteral("DROP TRIGGER \"fail_%1_%2\"").arg(table, QLatin1String(event))));
    }

    // An operation whose result (an undo handle) the test does not need.
    template<typename T>
    static QCoro::Task<> settle(QCoro::Task<T> task)
    {
        co_await std::move(task);
    }

    static QDateTime at(int y, int m, int d, int h = 12, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }
};

} // namespace zelmo
