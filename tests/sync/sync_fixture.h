#pragma once

#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "data/sync_table.h"
#include "services/settings_service.h"
#include "support/diag_file.h"
#include "support/temp_store.h"
#include "sync/sync_engine.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelmo {

// A real data store, settings and the habit, money and journal stores on a
// temporary folder, as start-up makes them, with the engine over them and
// the diagnostics log read back.
struct SyncTest : testing::Test {
    DiagFile log;
    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};
    JournalStore journal{*t.store};
    SyncEngine engine{*t.store, settings};

    SyncTest()
    {
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
        runTask(journal.load());
    }

    // A row as another device sends it: the record's columns without the
    // table's local-only ones, stamped with its time and deletion mark.
    static Row sent(const QString &table, Row row, qint64 ts, bool deleted = false)
    {
        for (const QString &column : SyncTable::find(table)->localOnly)
            row.remove(column);
        row.insert(QStringLiteral("ts"), ts);
        row.insert(QStringLiteral("del"), qint64(deleted ? 1 : 0));
        return row;
    }

    static RowSet one(const QString &table, const Row &row)
    {
        RowSet rows;
        rows.append(table, row);
        return rows;
    }

    ApplyResult merge(RowSet rows, qint64 offset = 0, const QString &from = QStringLiteral("A1"))
    {
        return runTask(engine.applyRows(std::move(rows), offset, from));
    }

    // The stored row of a table by its first key column.
    Row stored(const QString &table, const QString &key)
    {
        const QString column = SyncTable::find(table)->keys.first();
        const Rows rows = t.query(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\"=?").arg(table, column), {key});
        return rows.value(0);
    }

    // The local rows that were written here, as ours.
    void putLocal(const QString &table, Row row) { runTask(t.store->put(table, std::move(row))); }

    // Every later insert into and update of the tables fails in SQLite, as
    // on a full disk.
    void failWrites(const QString &table)
    {
        for (const char *event : {"INSERT", "UPDATE"})
            runTask(t.store->db().execute(
                QStringLiteral(
                    "CREATE TRIGGER \"fail_%1_%2\" BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(table, QLatin1String(event))));
    }

    QStringList mergeLines() const { return log.linesStartingWith(QStringLiteral("merge: ")); }
};

} // namespace zelmo
