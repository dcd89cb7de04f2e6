/*
 * Builds small SQLite files with the tables and columns of a chosen schema version, so that an
 * upgrade can be tried on them. write() adds tables and columns as the version number rises, puts
 * in a few rows, stamps the number into user_version and closes the file. Each statement goes
 * through run(), which turns an SQLite error into an exception. The schema is written out here and
 * must not follow later changes of the store, or the files would no longer be old ones.
 */
#pragma once

#include <QString>

#include <sqlite3.h>

#include <stdexcept>

namespace zelmo {

// Database files as earlier editions left them, written with raw SQLite so
// that nothing of the store's own code shapes them.
namespace LegacyFiles {

// Throws with SQLite's message. The text is copied into a std::string first because the buffer
// belongs to SQLite and has to be given back with sqlite3_free before the throw.
inline void run(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// version: 1 to 5 as the upgrade knows them, or any other number written
// into an otherwise current file. withAuto: versions 2 to 5 that already
// had the "auto" column of expenses.
inline void write(const QString &path, int version, bool withAuto = false)
{
    // The version is compared with >=, so 9 gets all that 5 has and differs in the stamp alone.
    // withAuto has an effect from version 2 on, where expenses first exists.
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // From version 3 on, each table made by the lambda below also gets ts, del, sq and src. Their
    // defaults let the same INSERT statements work with and without them.
    const bool changeColumns = version >= 3;
    const char *change = changeColumns ? ", ts INTEGER NOT NULL DEFAULT 0, del INTEGER NOT NULL DEFAULT 0, "
                                         "sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT ''"
                                       : "";
    // tail comes after the change columns because SQL wants a table constraint, such as the
    // two-column key of habit_logs, behind all column definitions.
    auto table = [&](const char *name, const char *columns, const char *tail = "") {
        run(db, QStringLiteral("CREATE TABLE %1 (%2%3%4)")
                    .arg(QLatin1String(name), QLatin1String(columns), QLatin1String(change), QLatin1String(tail))
                    .toUtf8()
                    .constData());
    };
    table("tasks", "id TEXT PRIMARY KEY, title TEXT, description TEXT, due INTEGER, priority INTEGER, done INTEGER, "
                   "repeat TEXT, remind INTEGER, notified INTEGER, tags TEXT, checklist TEXT, created INTEGER");
    table("notes", "id TEXT PRIMARY KEY, title TEXT, body TEXT, color INTEGER, pinned INTEGER, tags TEXT, "
                   "created INTEGER, updated INTEGER");
    table("files", "id TEXT PRIMARY KEY, name TEXT, path TEXT, folder TEXT, size INTEGER, tags TEXT, created INTEGER");
    run(db, "INSERT INTO tasks (id, title, description, due, priority, done, repeat, remind, notified, tags, "
            "checklist, created) VALUES ('t1', 'Old task', NULL, NULL, 2, 0, 'none', 0, 0, 'a,b', NULL, 1000)");
    if (version >= 2) {
        table("habits", "id TEXT PRIMARY KEY, name TEXT, note TEXT, icon INTEGER, color INTEGER, type TEXT, "
                        "target INTEGER, unit TEXT, freq TEXT, weekdays INTEGER, times INTEGER, remind TEXT, "
                        "lastNotified TEXT, archived INTEGER, created INTEGER");
        table("habit_logs", "habit_id TEXT, day TEXT, value INTEGER", ", PRIMARY KEY(habit_id, day)");
        table("expense_cats", "id TEXT PRIMARY KEY, name TEXT, icon INTEGER, color INTEGER, kind TEXT");
        // Built up piece by piece, as customName depends on the version and auto on the flag:
        // version 3 with withAuto has auto but no customName.
        QString expenses = QStringLiteral("id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, "
                                          "note TEXT, date INTEGER, fileId TEXT, recurringId TEXT");
        if (version >= 4)
            expenses += QStringLiteral(", customName TEXT NOT NULL DEFAULT ''");
        if (withAuto)
            expenses += QStringLiteral(", auto INTEGER NOT NULL DEFAULT 0");
        table("expenses", expenses.toUtf8().constData());
        table("budgets", "category TEXT PRIMARY KEY, amount REAL");
        table("recurring", "id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, note TEXT, "
                           "freq TEXT, next INTEGER, active INTEGER");
        run(db, "INSERT INTO expense_cats (id, name, icon, color, kind) VALUES ('food', 'Food', 0, 3, 'expense')");
        run(db, "INSERT INTO expenses (id, amount, kind, category, method, note, date) "
                "VALUES ('e1', 120.5, 'expense', 'food', 'cash', '', 2000)");
    }
    // Not made through table(), so its change columns are spelled out; it exists from the same
    // version as they do.
    if (version >= 3)
        run(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT, ts INTEGER NOT NULL DEFAULT 0, "
                "del INTEGER NOT NULL DEFAULT 0, sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT '')");
    // Gives the task values other than the defaults, so that it can be seen whether they are kept;
    // the other rows stay at 0.
    if (version >= 3)
        run(db, "UPDATE tasks SET ts=500, sq=7");
    if (version >= 5)
        run(db, "CREATE TABLE journal_entries (id TEXT PRIMARY KEY, title TEXT, body TEXT, date INTEGER, "
                "mood INTEGER, place TEXT, lat REAL, lng REAL, bookmarked INTEGER, tags TEXT, media TEXT, "
                "created INTEGER, ts INTEGER NOT NULL DEFAULT 0, del INTEGER NOT NULL DEFAULT 0, "
                "sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT '')");
    run(db, QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
    sqlite3_close(db);
}

} // namespace LegacyFiles

} // namespace zelmo
