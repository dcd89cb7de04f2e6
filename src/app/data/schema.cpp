/*
 * Decides whether a database file may be opened, and creates or upgrades its tables. checkFile
 * works on the path before the open, refuseUnknown on the open connection, and bringUpToDate comes
 * last. The upgrade reuses some of the create functions, so a table it creates already has the
 * current columns and must be left out of the ALTER steps. A change to a table therefore touches
 * its create function, upgrade() and kVersion together.
 */
#include "data/schema.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "data/log_tags.h"
#include "data/sql_connection.h"
#include "data/tables.h"

#include <QFile>
#include <QFileInfo>

#include <iterator>
#include <utility>

namespace zelmo {

namespace {

// createTable() appends these to every table it makes. The defaults let an INSERT leave the
// columns out. They must agree with changeColumnDefinitions(), or upgraded files would differ from
// new ones.
const char *const kChangeColumns = "ts INTEGER NOT NULL DEFAULT 0, del INTEGER NOT NULL DEFAULT 0, "
                                   "sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT ''";

// The change columns by name, with what ALTER TABLE adds for each.
const QList<std::pair<QString, QString>> &changeColumnDefinitions()
{
    // Split by column so that upgrade() can add just the missing ones. SQLite accepts a NOT NULL
    // column in ALTER TABLE only with a default that is not NULL.
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("ts"), QStringLiteral("ts INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("del"), QStringLiteral("del INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("sq"), QStringLiteral("sq INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("src"), QStringLiteral("src TEXT NOT NULL DEFAULT ''")},
    };
    return list;
}

// The tail comes after the change columns because SQLite takes table constraints only behind the
// last column, as with PRIMARY KEY(habit_id, day). Without ifNotExists an existing table makes the
// statement fail.
void createTable(SqlConnection &c, QLatin1StringView name, const char *columns, const char *tail = nullptr,
                 bool ifNotExists = false)
{
    QString sql = QStringLiteral("CREATE TABLE %1%2 (%3, %4")
                      .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), name, QLatin1String(columns),
                           QLatin1String(kChangeColumns));
    if (tail)
        sql += QStringLiteral(", ") + QLatin1String(tail);
    c.execute(sql + QLatin1Char(')'));
}

struct DefaultCategory {
    const char *id;
    const char *name;
    int icon;
    int color;
    const char *kind;
};

// The id alone is the primary key, so it must be unique across both kinds, as "other" and
// "other_income" are. The order counts too, since insertDefaultCategories() pairs the rows with
// its numbers by position.
constexpr DefaultCategory kDefaultCategories[] = {
    {"food", "Food", 0, 3, "expense"},     {"transport", "Transport", 1, 6, "expense"},
    {"bills", "Bills", 2, 8, "expense"},   {"shopping", "Shopping", 3, 2, "expense"},
    {"health", "Health", 4, 5, "expense"}, {"fun", "Fun", 5, 4, "expense"},
    {"other", "Other", 6, 9, "expense"},   {"salary", "Salary", 7, 5, "income"},
    {"gift", "Gift", 8, 2, "income"},      {"other_income", "Other income", 6, 1, "income"},
};

// The nine tables that versions before 3 had without change columns.
const QStringList &stampedTables()
{
    static const QStringList tables = {
        Tables::tasks,       Tables::notes,    Tables::files,   Tables::habits,    Tables::habitLogs,
        Tables::expenseCats, Tables::expenses, Tables::budgets, Tables::recurring,
    };
    return tables;
}

} // namespace

// --- opening ----------------------------------------------------------------

StateError Schema::newerEdition(int version)
{
    return StateError(QStringLiteral("%1 was written by a newer Zelmo (data version %2); this version reads data "
                                     "up to version %3. Update Zelmo to open it.")
                          .arg(fileName())
                          .arg(version)
                          .arg(kVersion));
}

StateError Schema::unknownVersion(const QString &what)
{
    return StateError(QStringLiteral("%1 is not a Zelmo database of a known version (%2); it has been left as it is.")
                          .arg(fileName(), what));
}

void Schema::refuseNewer(int version)
{
    if (version > kVersion)
        throw newerEdition(version);
}

void Schema::refuseUnknown(SqlConnection &c)
{
    const int version = c.userVersion();
    refuseNewer(version);
    if (version < 0)
        throw unknownVersion(QStringLiteral("data version %1").arg(version));
    // A brand-new file also reads as version 0, so only the presence of a table tells the two
    // apart. bringUpToDate() would run createAllTables() on either.
    if (version == 0 && !c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' LIMIT 1")).isEmpty())
        throw unknownVersion(QStringLiteral("data version 0, yet it holds tables"));
}

int Schema::fileVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (!file.seek(60))
        return 0;
    const QByteArray bytes = file.read(4);
    if (bytes.size() < 4)
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    // SQLite stores the number with its highest byte first: bytes 0, 0, 0, 6 give 6, and four
    // bytes of 255 give -1.
    return int((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]));
}

StateError Schema::notADatabase()
{
    return StateError(QStringLiteral("%1 is not a Zelmo database (it is no SQLite file); it has been left as it is.")
                          .arg(fileName()));
}

bool Schema::isSqliteFile(const QString &path)
{
    QFile file(path);
    // One that cannot be read is for SQLite to report; an empty one is a
    // new database.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return true;
    // The length is given because the sixteenth byte is a NUL, at which the constructor would
    // otherwise stop. A shorter file that is not empty does not match.
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(magic.size()) == magic;
}

void Schema::checkFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    // The version is read from SQLite's header: bytes of any other file
    // would read as a version they never meant.
    if (!isSqliteFile(path))
        throw notADatabase();
    // A header that cannot be read leaves 0, which passes refuseNewer(), so that opening the file
    // can report the failure.
    int version = 0;
    try {
        version = fileVersion(path);
    } catch (const std::exception &) {
    }
    refuseNewer(version);
    copyOlderVersion(path);
}

void Schema::copyOlderVersion(const QString &path)
{
    try {
        const int version = fileVersion(path);
        // 0 is a new or too short file and 6 the current version, so neither is copied. The 5 is
        // kVersion minus one and has to move with it.
        if (version < 1 || version > 5)
            return;
        const QString copy = QStringLiteral("%1.bak-v%2").arg(path).arg(version);
        // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first. For
        // version 4 its name ends in ".bak-v4".
        QFile::remove(copy);
        QFile source(path);
        if (!source.copy(copy))
            throw AppError(QStringLiteral("Cannot copy %1 to %2: %3").arg(path, copy, source.errorString()));
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::versionCopy, e);
    }
}

void Schema::bringUpToDate(SqlConnection &c, qint64 nowMs)
{
    // Needs refuseUnknown() to have run first: a negative version would otherwise be taken for an
    // old one and go to upgrade().
    const int version = c.userVersion();
    if (version >= kVersion)
        return;
    c.transaction(
        [&](SqlConnection &tx) {
            if (version == 0)
                createAllTables(tx);
            else
                upgrade(tx, version, nowMs);
            tx.execute(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
        },
        SqlConnection::TransactionMode::Exclusive);
}

// --- tables -------------------------------------------------------------------

void Schema::createAllTables(SqlConnection &c)
{
    createTable(c, Tables::tasks,
                "id TEXT PRIMARY KEY, title TEXT, description TEXT, due INTEGER, priority INTEGER, "
                "done INTEGER, repeat TEXT, remind INTEGER, notified INTEGER, tags TEXT, checklist TEXT, "
                "created INTEGER");
    createTable(c, Tables::notes,
                "id TEXT PRIMARY KEY, title TEXT, body TEXT, color INTEGER, pinned INTEGER, tags TEXT, "
                "created INTEGER, updated INTEGER");
    createTable(c, Tables::files,
                "id TEXT PRIMARY KEY, name TEXT, path TEXT, folder TEXT, size INTEGER, tags TEXT, "
                "created INTEGER");
    createExtraTables(c);
    createKv(c);
    createJournal(c);
}

void Schema::createExtraTables(SqlConnection &c)
{
    // Run for a new file and for one of version 1. The expenses table is made with customName and
    // auto in place, which is why upgrade() adds those only from version 2 on.
    createTable(c, Tables::habits,
                "id TEXT PRIMARY KEY, name TEXT, note TEXT, icon INTEGER, color INTEGER, type TEXT, "
                "target INTEGER, unit TEXT, freq TEXT, weekdays INTEGER, times INTEGER, remind TEXT, "
                "lastNotified TEXT, archived INTEGER, created INTEGER");
    createTable(c, Tables::habitLogs, "habit_id TEXT, day TEXT, value INTEGER", "PRIMARY KEY(habit_id, day)");
    createTable(c, Tables::expenseCats, "id TEXT PRIMARY KEY, name TEXT, icon INTEGER, color INTEGER, kind TEXT");
    createTable(c, Tables::expenses,
                "id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, note TEXT, "
                "date INTEGER, fileId TEXT, recurringId TEXT, customName TEXT NOT NULL DEFAULT '', "
                "auto INTEGER NOT NULL DEFAULT 0");
    createTable(c, Tables::budgets, "category TEXT PRIMARY KEY, amount REAL");
    createTable(c, Tables::recurring,
                "id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, note TEXT, "
                "freq TEXT, next INTEGER, active INTEGER");
    // The change columns are left out and take their defaults, so ts and sq are 0. An upgrade from
    // version 1 then stamps these rows with the others.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (id, name, icon, color, kind) VALUES (?, ?, ?, ?, ?)").arg(Tables::expenseCats);
    for (const DefaultCategory &cat : kDefaultCategories)
        c.execute(insert, {QString::fromLatin1(cat.id), QString::fromLatin1(cat.name), cat.icon, cat.color,
                           QString::fromLatin1(cat.kind)});
}

void Schema::createKv(SqlConnection &c)
{
    createTable(c, Tables::kv, "key TEXT PRIMARY KEY, value TEXT", nullptr, true);
}

void Schema::createJournal(SqlConnection &c)
{
    createTable(c, Tables::journalEntries,
                "id TEXT PRIMARY KEY, title TEXT, body TEXT, date INTEGER, mood INTEGER, place TEXT, "
                "lat REAL, lng REAL, bookmarked INTEGER, tags TEXT, media TEXT, created INTEGER",
                nullptr, true);
}

void Schema::upgrade(SqlConnection &c, int v, qint64 nowMs)
{
    // Each test looks at the version the file started from. Version 1 gets the extra tables, the
    // journal, kv and change columns; version 4 gets the journal and auto; version 5 at most auto.
    // The extra tables must come first, as the stamping loop below goes through them as well.
    if (v < 2)
        createExtraTables(c);
    if (v < 5)
        createJournal(c);
    if (v >= 2 && v <= 3)
        c.execute(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN customName TEXT NOT NULL DEFAULT ''").arg(Tables::expenses));
    // SQLite refuses to add a column that exists, so a file that already has auto is left alone.
    if (v >= 2 && v <= 5 && !c.columnsOf(Tables::expenses).contains(QLatin1String("auto")))
        c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN auto INTEGER NOT NULL DEFAULT 0").arg(Tables::expenses));
    if (v < 3) {
        createKv(c);
        for (const QString &table : stampedTables()) {
            const QStringList existing = c.columnsOf(table);
            for (const auto &[column, definition] : changeColumnDefinitions())
                if (!existing.contains(column))
                    c.execute(
                        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(SqlConnection::quoted(table), definition));
            // Every row already in the table, the default categories included, gets the same time
            // and the number 1.
            c.execute(QStringLiteral("UPDATE %1 SET ts=?, sq=1").arg(SqlConnection::quoted(table)), {nowMs});
        }
    }
}

// --- built-in rows ------------------------------------------------------------

int Schema::defaultCategoryCount()
{
    return int(std::size(kDefaultCategories));
}

void Schema::insertDefaultCategories(SqlConnection &c, qint64 ts, const QList<qint64> &numbers)
{
    // OR REPLACE swaps out the whole row with the same id, so a renamed or deleted built-in
    // category returns under its built-in name, with del 0.
    const QString insert = QStringLiteral("INSERT OR REPLACE INTO %1 (id, name, icon, color, kind, ts, del, sq, src) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 0, ?, '')")
                               .arg(Tables::expenseCats);
    int i = 0;
    // numbers.at() needs an entry for each category. With ten numbers from 41 to 50, "food" gets
    // 41 and "other_income" 50.
    for (const DefaultCategory &cat : kDefaultCategories)
        c.execute(insert, {QString::fromLatin1(cat.id), QString::fromLatin1(cat.name), cat.icon, cat.color,
                           QString::fromLatin1(cat.kind), ts, numbers.at(i++)});
}

} // namespace zelmo
