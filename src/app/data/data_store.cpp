/*
 * Keeps tasks, notes and vault files as lists in memory beside their SQLite tables. An edit takes
 * a change number, stamps its row, runs on the database's worker and only then updates the list
 * and emits signals; a deletion marks rows with its number, which is later what undoes it. A
 * reload replaces the lists as a whole, while single changed rows come back through hooks kept per
 * table. init() must have opened the database before edits or reloads, and as the store may be
 * destroyed while a job runs, members are touched after one only behind a QPointer check.
 */
#include "data/data_store.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/format_error.h"
#include "core/local_time.h"
#include "core/state_error.h"
#include "data/backup_reader.h"
#include "data/backup_writer.h"
#include "data/drop_on_worker.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/schema.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/tables.h"
#include "data/vault.h"
#include "data/vault_swap.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <tuple>

namespace zelmo {

DataStore::DataStore(Clock &clock, QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_vault(std::make_unique<Vault>(*this, m_files)),
      m_reloads([this] { return reloadOnce(); })
{
    addOwnRowsHooks();
    connect(&m_reloads, &CoalescedRun::ended, this, &DataStore::reloadEnded);
    connect(m_vault.get(), &Vault::filesChanged, this, &DataStore::filesChanged);
    connect(m_vault.get(), &Vault::changed, this, &DataStore::changed);
}

DataStore::~DataStore() = default;

// The database is handed out only after init() has brought the schema up to date, and no longer
// once close() has begun. Outside that span callers get an exception, not a half-open file.
Database &DataStore::db() const
{
    if (!m_db)
        throw StateError(QStringLiteral("The data store is not open"));
    return *m_db;
}

QString DataStore::databasePath() const
{
    return QDir(m_dir).filePath(Schema::fileName());
}

// --- opening ----------------------------------------------------------------

namespace {

// A restore cut short by a crash is finished or undone before anything reads
// the vault or writes a row; what cannot be settled now is kept, with its
// journal, for the next open.
void recoverVaultSwap(const QString &vaultDir, qint64 highestNumber)
{
    // A failure is noted and opening goes on: the records stay usable even when the vault's swap
    // is not settled.
    try {
        VaultSwap(vaultDir).recover(highestNumber);
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::vaultSwap, e);
    }
}

} // namespace

QCoro::Task<> DataStore::init(QString dir, DatabaseFactory factory)
{
    QPointer<DataStore> self(this);
    if (!factory) {
        Database::checkLibrary();
        factory = [] { return std::make_unique<Database>(); };
    }
    if (dir.isEmpty())
        dir = AppPaths::dataDir();
    // Kept before the steps on the folder and file that can fail, so that wipeAll() can still
    // erase the data and open again after a failed start.
    m_dir = dir;
    m_factory = factory;

    if (!AppPaths::ensurePrivateDir(dir))
        throw AppError(QStringLiteral("Cannot create the data folder %1").arg(dir));
    m_vault->open(dir);

    const QString dbPath = databasePath();
    // Before the version copy, which keeps the file's mode.
    SqlConnection::restrictToOwner(dbPath);
    Schema::checkFile(dbPath);

    // Held by the store while it opens, so that a store destroyed meanwhile
    // (the app quitting during start-up) still closes the file.
    m_opening = factory();
    Database *db = m_opening.get();
    const qint64 now = nowTs();
    std::exception_ptr failure;
    QHash<QString, QStringList> columns;
    qint64 maxSeq = 0;
    try {
        co_await db->open(dbPath, [](SqlConnection &c) { Schema::refuseUnknown(c); });
        // Captures values only, never the store, which may be gone while the job runs on the
        // worker.
        auto prepare = [now, vaultDir = vaultDir()](SqlConnection &c) {
            Schema::bringUpToDate(c, now);
            QHash<QString, QStringList> known;
            qint64 highest = 0;
            for (const SyncTable &table : SyncTable::all()) {
                known.insert(table.name, c.columnsOf(table.name));
                const Rows rows = c.query(
                    QStringLiteral("SELECT MAX(sq) AS m FROM %1").arg(SqlConnection::quoted(table.name)));
                // MAX over an empty table gives null, which reads as 0. With tasks up to 40 and
                // notes up to 57 the result is 57, and numbering goes on from there, so a new
                // change does not share its number with an old row.
                highest = std::max(highest, rows.value(0).value(QStringLiteral("m")).toLongLong());
            }
            recoverVaultSwap(vaultDir, highest);
            return std::make_tuple(known, highest);
        };
        std::tie(columns, maxSeq) = co_await db->run(std::move(prepare));
    } catch (...) {
        // A coroutine cannot wait inside a catch block, so the exception is kept until the
        // database has been closed below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await db->close();
        if (self)
            m_opening.reset();
        std::rethrow_exception(failure);
    }
    // From here on db() answers. The cached insert texts were checked against the columns of the
    // previous opening, so they go when the columns are replaced.
    m_db = std::move(m_opening);
    m_columns = columns;
    m_inserts.clear();
    m_seq = maxSeq;
    co_await reload();
}

QCoro::Task<> DataStore::close()
{
    if (!m_db)
        co_return;
    // Moved out before the wait: calls made while the file closes find no database and throw, and
    // the local pointer keeps the object alive until closing is done.
    std::unique_ptr<Database> db = std::move(m_db);
    co_await db->close();
}

// --- schema -------------------------------------------------------------------

void DataStore::createAllTables(SqlConnection &c)
{
    Schema::createAllTables(c);
}

void DataStore::createExtraTables(SqlConnection &c)
{
    Schema::createExtraTables(c);
}

void DataStore::createKv(SqlConnection &c)
{
    Schema::createKv(c);
}

void DataStore::createJournal(SqlConnection &c)
{
    Schema::createJournal(c);
}

void DataStore::upgrade(SqlConnection &c, int fromVersion, qint64 nowMs)
{
    Schema::upgrade(c, fromVersion, nowMs);
}

int DataStore::fileVersion(const QString &path)
{
    return Schema::fileVersion(path);
}

// --- change bookkeeping ---------------------------------------------------------

void DataStore::checkColumns(const QString &table, const QStringList &columns) const
{
    // Column names become part of SQL text, so only names the database itself reported are let
    // through. An empty column list checks just that the table is a synced one.
    const auto known = m_columns.constFind(table);
    if (known == m_columns.constEnd())
        throw FormatError(QStringLiteral("\"%1\" is not a synced table").arg(table));
    for (const QString &column : columns)
        if (!known->contains(column))
            throw FormatError(QStringLiteral("Table \"%1\" has no column \"%2\"").arg(table, column));
}

// Appends the match values behind whatever args already holds, so a caller has to put the values
// of its SET part in first. An empty match is refused because it would otherwise reach the whole
// table.
QString DataStore::whereOf(const QString &table, const Row &match, QVariantList *args) const
{
    if (match.isEmpty())
        throw FormatError(QStringLiteral("A change of \"%1\" needs a condition").arg(table));
    checkColumns(table, match.keys());
    QStringList terms;
    for (const Row::Entry &entry : match) {
        terms << SqlConnection::quoted(entry.first) + QStringLiteral("=?");
        *args << entry.second;
    }
    return terms.join(QStringLiteral(" AND "));
}

// One text is cached per table, for the column list used last. The sizes are compared before the
// names because std::equal reads as many columns as the row has entries. The reference points into
// the cache and may not outlive the next call; both callers copy the text at once.
const QString &DataStore::insertSqlFor(const QString &table, const Row &row)
{
    auto known = m_inserts.find(table);
    if (known != m_inserts.end() && known->columns.size() == row.size() &&
        std::equal(row.begin(), row.end(), known->columns.cbegin(),
                   [](const Row::Entry &entry, const QString &column) { return entry.first == column; }))
        return known->sql;
    const QStringList columns = row.keys();
    checkColumns(table, columns);
    known = m_inserts.insert(table, {columns, insertSql(table, columns)});
    return known->sql;
}

// Names the table and a number, never the row's contents. The number is the store's current one,
// which may be past this edit's own when another edit began during the wait.
void DataStore::noteEdit(const QString &verb, const QString &table)
{
    if (table == Tables::kv)
        return;
    Diag::event(QStringLiteral("edit"), QStringLiteral("%1 %2 #%3").arg(verb, table, QString::number(m_seq)));
}

bool DataStore::heldByRestore(const QString &table) const
{
    // "kv" is no table of a backup: a restore leaves it as it is.
    return m_restores.isClosed() && table != Tables::kv;
}

QCoro::Task<> DataStore::put(QString table, Row row)
{
    if (heldByRestore(table))
        co_await m_restores.pass();
    Database &database = db();
    // Stamped after the wait for a restore, not before it, so a held write that goes ahead carries
    // the time and number of its actual write.
    stamp(row, nowTs(), nextSeq());
    QString sql = insertSqlFor(table, row);
    auto job = [sql = std::move(sql), row = std::move(row)](SqlConnection &c) { c.statement(sql).execute(row); };
    QPointer<DataStore> self(this);
    co_await database.run(std::move(job));
    if (!self)
        co_return;
    // Reached only when the write succeeded: a failed job throws past the report and the signal.
    noteEdit(QStringLiteral("saved"), table);
    Q_EMIT localChanges();
}

// Marks the matching live rows deleted and returns the number they now carry. The condition del=0
// leaves rows deleted earlier under their old number: if a row was deleted as 12 and a wider
// deletion follows as 15, undoing 15 does not bring that row back.
QCoro::Task<qint64> DataStore::tombstone(QString table, Row match)
{
    if (heldByRestore(table))
        co_await m_restores.pass();
    Database &database = db();
    const qint64 n = nextSeq();
    // These two fill the first placeholders of the update; whereOf() adds the rest.
    QVariantList args{nowTs(), n};
    const QString where = whereOf(table, match, &args);
    const QString sql = QStringLiteral("UPDATE %1 SET del=1, ts=?, sq=?, src='' WHERE (%2) AND del=0")
                            .arg(SqlConnection::quoted(table), where);
    QPointer<DataStore> self(this);
    co_await database.execute(sql, args);
    if (self) {
        noteEdit(QStringLiteral("deleted"), table);
        Q_EMIT localChanges();
    }
    co_return n;
}

QCoro::Task<ChangedRows> DataStore::restoreDeleted(QString table, qint64 n)
{
    if (heldByRestore(table))
        co_await m_restores.pass();
    Database &database = db();
    // Refuses an unknown table, so that the lookup of its keys below finds an entry.
    checkColumns(table, {});
    QStringList keys;
    for (const QString &column : SyncTable::find(table)->keys)
        keys << SqlConnection::quoted(column);
    // The keys of the revived rows come back with the update: reading them
    // back by key spares a second pass over the table.
    const QString sql = QStringLiteral(
                            "UPDATE %1 SET del=0, ts=MAX(?, ts+1), sq=?, src='' WHERE del=1 AND sq=? RETURNING %2")
                            .arg(SqlConnection::quoted(table), keys.join(QLatin1Char(',')));
    // Bound in the order of the placeholders: time, new number, number of the deletion. MAX(?,
    // ts+1) makes the revived row newer than its deletion even when the clock went back: with a
    // stored ts of 1000 and a clock at 990 it becomes 1001. As the rows leave with a new number, a
    // second undo of the same deletion finds none.
    const QVariantList args{nowTs(), nextSeq(), n};
    QPointer<DataStore> self(this);
    Rows revived = co_await database.query(sql, args);
    if (self) {
        noteEdit(QStringLiteral("restored"), table);
        Q_EMIT localChanges();
    }
    co_return ChangedRows::ofKeys(table, std::move(revived));
}

// Changes the given columns of every matching live expense in one update. All those rows get the
// same number, which is returned so that they can be read back by it through
// ChangedRows::ofChanges().
QCoro::Task<qint64> DataStore::touch(Row values, Row match)
{
    const QString table = Tables::expenses;
    if (heldByRestore(table))
        co_await m_restores.pass();
    Database &database = db();
    const qint64 n = nextSeq();
    values.insert(QStringLiteral("ts"), nowTs());
    values.insert(QStringLiteral("sq"), n);
    values.insert(QStringLiteral("src"), QString());
    checkColumns(table, values.keys());
    QStringList sets;
    QVariantList args;
    for (const Row::Entry &entry : values) {
        sets << SqlConnection::quoted(entry.first) + QStringLiteral("=?");
        args << entry.second;
    }
    // The SET values are already in args, so the match values land on the placeholders after them.
    const QString where = whereOf(table, match, &args);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE (%3) AND del=0")
                            .arg(SqlConnection::quoted(table), sets.join(QLatin1Char(',')), where);
    QPointer<DataStore> self(this);
    co_await database.execute(sql, args);
    if (self) {
        noteEdit(QStringLiteral("changed"), table);
        Q_EMIT localChanges();
    }
    co_return n;
}

// Counts only rows with an empty src, the value the edits here write. It reads the tables and not
// m_seq, which also covers rows with another src.
QCoro::Task<qint64> DataStore::localChangeSeq()
{
    return db().run([](SqlConnection &c) {
        qint64 highest = 0;
        for (const SyncTable &table : SyncTable::all()) {
            const Rows rows = c.query(
                QStringLiteral("SELECT MAX(sq) AS m FROM %1 WHERE src=''").arg(SqlConnection::quoted(table.name)));
            highest = std::max(highest, rows.value(0).value(QStringLiteral("m")).toLongLong());
        }
        return highest;
    });
}

// Undoing revives the rows in the database first and then reads them back by key, which is what
// returns them to the lists. The handle may outlive the store, so it holds a QPointer.
DeletionPtr DataStore::undoable(const QString &table, qint64 n)
{
    QPointer<DataStore> self(this);
    return deletion(self, [self, table, n]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const ChangedRows revived = co_await self->restoreDeleted(table, n);
        if (self)
            co_await self->readBack(revived);
    });
}

DeletionPtr DataStore::deletion(QPointer<DataStore> store, Deletion::Action undo, Deletion::Action finish)
{
    // After a wipe the numbering starts over, and an old handle's number could belong to new rows.
    // The count of wipes taken here lets unlessWiped() drop such a handle's action.
    const int wipes = store ? store->m_wipes : 0;
    Deletion::Action guardedUndo = [store, wipes, undo = std::move(undo)] { return unlessWiped(store, wipes, undo); };
    Deletion::Action guardedFinish;
    if (finish)
        guardedFinish = [store, wipes, finish = std::move(finish)] { return unlessWiped(store, wipes, finish); };
    return Deletion::create(std::move(guardedUndo), std::move(guardedFinish));
}

// The action is taken by value on purpose: a lambda's captures live in the lambda, and this frame
// keeps it alive until the coroutine it started has ended. A store that is gone, or wiped since,
// makes this do nothing.
QCoro::Task<> DataStore::unlessWiped(QPointer<DataStore> store, int wipes, Deletion::Action action)
{
    if (store && store->m_wipes == wipes && action)
        co_await action();
}

// --- lists --------------------------------------------------------------------

QCoro::Task<> DataStore::reload()
{
    // Calls made during a reload share a single further one, so each caller gets lists read after
    // its call.
    return m_reloads.run();
}

namespace {

// The three lists as a reload builds them on the worker.
struct LoadedLists {
    RecordList<Task> tasks;
    RecordList<Note> notes;
    RecordList<VaultFile> files;
};

QString liveRowsOf(QLatin1StringView table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(table);
}

} // namespace

QCoro::Task<> DataStore::reloadOnce()
{
    QPointer<DataStore> self(this);
    // The rows become records on the worker and go with the job: the UI
    // thread only swaps the finished lists in.
    auto load = [vaultDir = m_vault->dir()](SqlConnection &c) {
        const QString tag = LogTags::storeReload;
        auto local = [&vaultDir](VaultFile &file) { file.path = Vault::pathOnLoad(vaultDir, file); };
        LoadedLists lists;
        lists.tasks.reset(readRecords<Task>(c, liveRowsOf(Tables::tasks), tag));
        lists.notes.reset(readRecords<Note>(c, liveRowsOf(Tables::notes), tag));
        lists.files.reset(readRecords<VaultFile>(c, liveRowsOf(Tables::files), tag, local));
        return lists;
    };
    LoadedLists lists = co_await db().run(std::move(load));
    if (!self)
        co_return;
    m_tasks.take(lists.tasks);
    m_notes.take(lists.notes);
    m_files.take(lists.files);
    // After the swap this holds the previous records, and freeing long lists would hold up the UI
    // thread as much as building them.
    dropOnWorker(m_db.get(), std::move(lists));

    // A copy, because the list may change while a hook is waited for. The signals come after the
    // last hook, so listeners find the data behind the hooks reloaded as well; a hook that throws
    // keeps them from being sent.
    const QList<ReloadHook> hooks = m_reloadHooks;
    for (const ReloadHook &hook : hooks) {
        co_await hook();
        if (!self)
            co_return;
    }
    Q_EMIT tasksChanged(ChangeSet::all());
    Q_EMIT notesChanged(ChangeSet::all());
    Q_EMIT filesChanged(ChangeSet::all());
    Q_EMIT changed();
}

// --- changed rows read back ----------------------------------------------------

QCoro::Task<> DataStore::readBack(ChangedRows rows)
{
    QPointer<DataStore> self(this);
    // Copied for the same reason as in a reload. A table without hooks gives an empty list, and
    // nothing is read.
    const QList<RowsHook> hooks = m_rowsHooks.value(rows.table());
    for (const RowsHook &hook : hooks) {
        co_await hook(rows);
        if (!self)
            co_return;
    }
}

QCoro::Task<> DataStore::mergeRows(QString table, QList<Row> keys)
{
    checkColumns(table, {});
    co_await readBack(ChangedRows::ofKeys(std::move(table), std::move(keys)));
}

// Reads the rows on the worker and merges them into one list on the store's thread. The finish
// step runs on the worker too, so it must not touch the store. The list pointer leads into the
// store and is used only once the store is known to be alive.
template<typename Record, typename Finish>
QCoro::Task<> DataStore::readBackInto(ChangedRows rows, RecordList<Record> *list,
                                      void (DataStore::*listChanged)(const ChangeSet &), Finish finish)
{
    QPointer<DataStore> self(this);
    auto read = [rows, finish](SqlConnection &c) {
        return zelmo::readBack<Record>(c, rows, LogTags::storeReadBack, true, finish);
    };
    const ReadBack<Record> back = co_await db().run(std::move(read));
    if (self)
        announce(listChanged, list->apply(back.records, back.liveBefore, back.removed));
}

void DataStore::addOwnRowsHooks()
{
    auto none = [](auto &) {};
    // These lambdas are plain functions that pass on a coroutine's task, so nothing they capture
    // is needed once they return.
    addRowsHook(Tables::tasks, [this, none](ChangedRows rows) {
        return readBackInto(std::move(rows), &m_tasks, &DataStore::tasksChanged, none);
    });
    addRowsHook(Tables::notes, [this, none](ChangedRows rows) {
        return readBackInto(std::move(rows), &m_notes, &DataStore::notesChanged, none);
    });
    addRowsHook(Tables::files, [this](ChangedRows rows) {
        // The folder is copied here because the lambda runs on the worker, away from the vault
        // object.
        auto local = [vaultDir = m_vault->dir()](VaultFile &file) { file.path = Vault::pathOnLoad(vaultDir, file); };
        return readBackInto(std::move(rows), &m_files, &DataStore::filesChanged, local);
    });
}

void DataStore::refresh()
{
    Q_EMIT changed();
}

// --- tasks and notes -------------------------------------------------------------

void DataStore::announce(void (DataStore::*listChanged)(const ChangeSet &), const ChangeSet &changes)
{
    // An empty change set skips the list's own signal, while changed() is sent either way.
    if (!changes.isEmpty())
        Q_EMIT(this->*listChanged)(changes);
    Q_EMIT changed();
}

QCoro::Task<> DataStore::saveTask(Task task)
{
    // Never write a row that no reload could read back.
    if (task.due)
        Task::checkDue(*task.due);
    const TaskPtr record = std::make_shared<const Task>(std::move(task));
    QPointer<DataStore> self(this);
    co_await put(Tables::tasks, record->toMap());
    if (!self)
        co_return;
    // The list takes the record only after its row was written, so a failed write leaves the old
    // record showing.
    announce(&DataStore::tasksChanged, m_tasks.put(record));
}

QCoro::Task<> DataStore::saveTasks(QList<Task> tasks)
{
    const QString table = Tables::tasks;
    if (heldByRestore(table))
        co_await m_restores.pass();
    Database &database = db();
    const qint64 ts = nowTs();
    QList<TaskPtr> records;
    QList<Row> rows;
    records.reserve(tasks.size());
    rows.reserve(tasks.size());
    // All dates are checked before the first number is taken or task moved from: one bad date
    // refuses the whole batch with nothing written.
    for (const Task &task : tasks)
        if (task.due)
            Task::checkDue(*task.due);
    for (Task &task : tasks) {
        records << std::make_shared<const Task>(std::move(task));
        Row row = records.last()->toMap();
        // The rows share one time, but each has a change number of its own.
        stamp(row, ts, nextSeq());
        rows << std::move(row);
    }
    // The first row's text serves all of them, which holds as long as Task::toMap() gives each
    // task the same columns in the same order.
    const QString sql = rows.isEmpty() ? QString() : insertSqlFor(table, rows.first());
    auto job = [sql, rows = std::move(rows)](SqlConnection &c) {
        SqlStatement &insert = c.statement(sql);
        for (const Row &row : rows)
            insert.execute(row);
    };
    QPointer<DataStore> self(this);
    // One transaction, so either all tasks are written or none.
    if (!records.isEmpty())
        co_await database.transaction(std::move(job));
    if (!self)
        co_return;
    noteEdit(QStringLiteral("saved %1").arg(records.size()), table);
    Q_EMIT localChanges();
    announce(&DataStore::tasksChanged, m_tasks.put(records));
}

namespace {

// Year, month + n, day, with the app's overflow past the month's end, right
// for dates before year 1 too (there is no year 0).
QDate monthsLater(const QDate &date, int months)
{
    // Counting from the first of the month keeps addMonths() from clamping the day. One month
    // after 31 January 2025 is 1 February plus 30 days, which is 3 March.
    return QDate(date.year(), date.month(), 1).addMonths(months).addDays(date.day() - 1);
}

int monthIndex(const QDate &date)
{
    // QDate goes from year -1 straight to year 1. Moving negative years up by one closes the gap:
    // December of year -1 gives 11 and January of year 1 gives 12.
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    return year * 12 + date.month() - 1;
}

// Every repeat other than "daily" and "weekly" steps by a month.
QDate stepOnce(const QDate &date, const QString &repeat)
{
    if (repeat == QLatin1String("daily"))
        return date.addDays(1);
    if (repeat == QLatin1String("weekly"))
        return date.addDays(7);
    return monthsLater(date, 1);
}

// The latest occurrence (the due date stepped whole periods) whose time is
// still before now, found without walking the periods in between.
QDate lastBefore(QDate date, const QString &repeat, const QDateTime &now, const QTime &time)
{
    // Stops one period short, since today's occurrence may still be ahead, and leaves the last
    // steps to the caller's loop. Daily from 1 March with now on 10 March: 9 days apart, so the
    // result is 9 March. Weekly with now on 20 March: 19 / 7 is 2, so one week is added, giving 8
    // March.
    const qint64 days = date.daysTo(now.date());
    if (repeat == QLatin1String("daily"))
        return days > 1 ? date.addDays(days - 1) : date;
    if (repeat == QLatin1String("weekly"))
        return days / 7 > 1 ? date.addDays((days / 7 - 1) * 7) : date;
    // A day past the 28th may roll into the next month on a step, and the
    // steps go on from there: walk until the day is one every month has
    // (at most two years), then every step keeps it.
    while (date.day() > 28) {
        const QDate next = monthsLater(date, 1);
        if (!(localDateTime(next, time) < now))
            return date;
        date = next;
    }
    // One month short again. From 3 March with now on 2 August the difference is 5, so the result
    // is 3 July, and the caller's next step gives 3 August.
    const int months = monthIndex(now.date()) - monthIndex(date);
    return months > 1 ? monthsLater(date, months - 1) : date;
}

} // namespace

// Gives the first occurrence after the due date that is not before now. At least one step is
// always taken, so a daily task due tomorrow and finished today moves to the day after tomorrow.
QDateTime DataStore::nextDue(const QDateTime &due, const QString &repeat, const QDateTime &now)
{
    // Daily and weekly steps keep the whole wall-clock time, monthly ones
    // the hour and minute; each occurrence is built from that time, so a
    // time moved out of a skipped hour does not stay moved.
    const bool monthly = repeat != QLatin1String("daily") && repeat != QLatin1String("weekly");
    const QTime time = monthly ? QTime(due.time().hour(), due.time().minute()) : due.time();
    QDate date = due < now ? lastBefore(due.date(), repeat, now, time) : due.date();
    QDateTime t;
    do {
        date = stepOnce(date, repeat);
        t = localDateTime(date, time);
    } while (t.isValid() && t < now);
    // The loop also ends on an invalid time, for instance from an invalid due date, and that must
    // not be stored.
    if (!t.isValid())
        throw FormatError(QStringLiteral("A repeat does not move on from %1").arg(due.toString(Qt::ISODate)));
    return t;
}

QCoro::Task<> DataStore::toggleDone(TaskPtr task)
{
    Task next = *task;
    // A repeating task with a date does not become done: it moves to its next date with the
    // checklist unticked. A repeating task without a date, or one already done, is just switched
    // over.
    if (!next.done && next.repeat != QLatin1String("none") && next.due) {
        next.due = nextDue(*next.due, next.repeat, m_clock.now());
        next.notified = false;
        for (ChecklistItem &item : next.checklist)
            item.done = false;
    } else {
        next.done = !next.done;
    }
    co_await saveTask(std::move(next));
}

QCoro::Task<> DataStore::snooze(TaskPtr task, std::chrono::milliseconds duration)
{
    Task next = *task;
    // Counts from now and not from the old date. A repeating task goes on from the snoozed time
    // when it is next finished.
    next.due = m_clock.now().addMSecs(duration.count());
    next.notified = false;
    co_await saveTask(std::move(next));
}

QCoro::Task<DeletionPtr> DataStore::deleteTask(TaskPtr task)
{
    QPointer<DataStore> self(this);
    const Row match{{QStringLiteral("id"), task->id}};
    // This number ties the returned handle to this one deletion.
    const qint64 n = co_await tombstone(Tables::tasks, match);
    if (self)
        announce(&DataStore::tasksChanged, m_tasks.remove(task->id));
    co_return undoable(Tables::tasks, n);
}

QCoro::Task<> DataStore::saveNote(Note note)
{
    // Set here for every save, whatever time the caller's note carried.
    note.updated = m_clock.now();
    const NotePtr record = std::make_shared<const Note>(std::move(note));
    QPointer<DataStore> self(this);
    co_await put(Tables::notes, record->toMap());
    if (!self)
        co_return;
    announce(&DataStore::notesChanged, m_notes.put(record));
}

QCoro::Task<DeletionPtr> DataStore::deleteNote(NotePtr note)
{
    QPointer<DataStore> self(this);
    const Row match{{QStringLiteral("id"), note->id}};
    const qint64 n = co_await tombstone(Tables::notes, match);
    if (self)
        announce(&DataStore::notesChanged, m_notes.remove(note->id));
    co_return undoable(Tables::notes, n);
}

// --- the vault --------------------------------------------------------------------

QString DataStore::vaultDir() const
{
    return m_vault->dir();
}

QString DataStore::undoDir() const
{
    return m_vault->undoDir();
}

QCoro::Task<QList<VaultFilePtr>> DataStore::addFiles(QStringList paths, QString folder)
{
    return m_vault->addFiles(std::move(paths), std::move(folder));
}

QCoro::Task<VaultFilePtr> DataStore::addJournalFile(QString source, QString name)
{
    return m_vault->addJournalFile(std::move(source), std::move(name));
}

QCoro::Task<> DataStore::saveFileMeta(VaultFile file)
{
    return m_vault->saveFileMeta(std::move(file));
}

QCoro::Task<DeletionPtr> DataStore::deleteFiles(QList<VaultFilePtr> files, bool keepForUndo)
{
    return m_vault->deleteFiles(std::move(files), keepForUndo);
}

QCoro::Task<DeletionPtr> DataStore::deleteFile(VaultFilePtr file, bool keepForUndo)
{
    return m_vault->deleteFile(std::move(file), keepForUndo);
}

bool DataStore::hasLocalFile(const VaultFile &file) const
{
    return m_vault->hasLocalFile(file);
}

QList<VaultFilePtr> DataStore::visibleFiles() const
{
    return m_vault->visibleFiles();
}

void DataStore::removeLocalBytes(const VaultFile &file)
{
    m_vault->removeLocalBytes(file);
}

QString DataStore::safeName(const QString &text)
{
    return Vault::safeName(text);
}

QString DataStore::vaultPathOf(const QString &storedPath) const
{
    return m_vault->vaultPathOf(storedPath);
}

QString DataStore::localPathFor(const QString &id, const QString &name) const
{
    return m_vault->localPathFor(id, name);
}

QCoro::Task<> DataStore::wipeAll()
{
    // Before the first init() there is no folder to erase and no factory to open with.
    if (m_dir.isEmpty() || !m_factory)
        co_return;
    QPointer<DataStore> self(this);
    // Raised before the first wait, so undo handles given out earlier stop working as soon as the
    // wipe starts.
    ++m_wipes;
    co_await close();
    if (!self)
        co_return;
    const QDir dir(m_dir);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Matching by prefix also takes the files SQLite keeps beside the database, such as those
        // ending in "-wal" and "-shm", which must not meet a new database.
        if (!entry.fileName().startsWith(Schema::fileName()))
            continue;
        try {
            FileOps::remove(entry.absoluteFilePath());
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::wipeDatabase, e);
        }
    }
    m_vault->wipe();
    m_seq = 0;
    // Emptied without signals; the reload at the end of init() sends them.
    m_tasks.clear();
    m_notes.clear();
    m_files.clear();
    co_await init(m_dir, m_factory);
    if (self)
        Q_EMIT localChanges();
}

// --- backup and restore -----------------------------------------------------------

QCoro::Task<> DataStore::exportBackup(QString path, QJsonObject settings, std::function<void(qint64, qint64)> progress)
{
    return BackupWriter::write(this, std::move(path), std::move(settings), std::move(progress));
}

QCoro::Task<QJsonObject> DataStore::importBackup(QString path, std::function<void(qint64, qint64)> progress)
{
    QPointer<DataStore> self(this);
    // Until the reload has published the new records, every write asked for
    // is one of the old: it waits, to fail once the data was replaced.
    m_restores.begin();
    // A restore can throw after the records were already replaced. The flag tells that case from
    // one where the old data still stands.
    const auto committed = std::make_shared<bool>(false);
    QJsonObject settings;
    std::exception_ptr failure;
    try {
        VaultSwap::Hook noHook;
        settings = co_await BackupReader::restore(self, std::move(path), std::move(progress), noHook, committed);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the store gone there is nothing to reload or release, but the caller still learns the
    // outcome.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return settings;
    }
    // Also when the records were replaced but the vault's swap failed: the
    // lists would show records that are gone.
    if (*committed) {
        Q_EMIT localChanges();
        try {
            co_await reload();
        } catch (...) {
            // An error of the restore itself is kept over one from the reload that followed.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Last of all, and after a failure too: otherwise the held writes would wait forever.
    if (self)
        m_restores.end(*committed);
    if (failure)
        std::rethrow_exception(failure);
    co_return settings;
}

} // namespace zelmo
