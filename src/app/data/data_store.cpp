#include "data/data_store.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/file_ops.h"
#include "core/local_time.h"
#include "core/off_thread.h"
#include "core/state_error.h"
#include "core/zip_reader.h"
#include "core/zip_writer.h"
#include "data/backup_file.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"
#include "data/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include <tuple>

namespace {

const QString kDatabaseName = QStringLiteral("quenby.db");

const char *const kChangeColumns =
    "ts INTEGER NOT NULL DEFAULT 0, del INTEGER NOT NULL DEFAULT 0, "
    "sq INTEGER NOT NULL DEFAULT 0, src TEXT NOT NULL DEFAULT ''";

// The change columns by name, with what ALTER TABLE adds for each.
const QList<std::pair<QString, QString>> &changeColumnDefinitions()
{
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("ts"), QStringLiteral("ts INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("del"), QStringLiteral("del INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("sq"), QStringLiteral("sq INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("src"), QStringLiteral("src TEXT NOT NULL DEFAULT ''")},
    };
    return list;
}

void createTable(SqlConnection &c, QLatin1StringView name, const char *columns, const char *tail = nullptr,
                 bool ifNotExists = false)
{
    QString sql = QStringLiteral("CREATE TABLE %1%2 (%3, %4")
                      .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
                           name, QLatin1String(columns), QLatin1String(kChangeColumns));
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

constexpr DefaultCategory kDefaultCategories[] = {
    {"food", "Food", 0, 3, "expense"},
    {"transport", "Transport", 1, 6, "expense"},
    {"bills", "Bills", 2, 8, "expense"},
    {"shopping", "Shopping", 3, 2, "expense"},
    {"health", "Health", 4, 5, "expense"},
    {"fun", "Fun", 5, 4, "expense"},
    {"other", "Other", 6, 9, "expense"},
    {"salary", "Salary", 7, 5, "income"},
    {"gift", "Gift", 8, 2, "income"},
    {"other_income", "Other income", 6, 1, "income"},
};

// The nine tables that versions before 3 had without change columns.
const QStringList &stampedTables()
{
    static const QStringList tables = {
        Tables::tasks, Tables::notes, Tables::files,
        Tables::habits, Tables::habitLogs, Tables::expenseCats,
        Tables::expenses, Tables::budgets, Tables::recurring,
    };
    return tables;
}

// A file written by a later edition, which this one leaves untouched.
StateError newerEdition(int version)
{
    return StateError(QStringLiteral("%1 was written by a newer Zelmo (data version %2); this version reads data "
                                     "up to version %3. Update Zelmo to open it.")
                          .arg(kDatabaseName)
                          .arg(version)
                          .arg(DataStore::kSchemaVersion));
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList quoted, marks;
    for (const QString &column : columns) {
        quoted << SqlConnection::quoted(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
        .arg(SqlConnection::quoted(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The change columns of a row written here.
void stamp(Row &row, qint64 ts, qint64 sq)
{
    row.insert(QStringLiteral("ts"), ts);
    row.insert(QStringLiteral("del"), qint64(0));
    row.insert(QStringLiteral("sq"), sq);
    row.insert(QStringLiteral("src"), QString());
}

template<typename List, typename Ptr>
void removeById(List &list, const Ptr &item)
{
    const QString id = item->id;
    list.removeIf([&id](const Ptr &other) { return other->id == id; });
}

} // namespace

DataStore::DataStore(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

DataStore::~DataStore() = default;

Database &DataStore::db() const
{
    if (!m_db)
        throw StateError(QStringLiteral("The data store is not open"));
    return *m_db;
}

QString DataStore::undoDir() const
{
    return QDir(m_dir).filePath(QStringLiteral("undo"));
}

QString DataStore::databasePath() const
{
    return QDir(m_dir).filePath(kDatabaseName);
}

// --- opening ----------------------------------------------------------------

int DataStore::fileVersion(const QString &path)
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
    return int((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]));
}

void DataStore::emptyUndoDir()
{
    QDir undo(undoDir());
    if (undo.exists() && !undo.removeRecursively())
        Diag::quiet(LogTags::undoFolder,
                    AppError(QStringLiteral("Cannot empty the undo folder %1").arg(undo.path())));
}

void DataStore::copyOlderVersion(const QString &dbPath)
{
    try {
        const int version = fileVersion(dbPath);
        if (version < 1 || version > 5)
            return;
        const QString copy = QStringLiteral("%1.bak-v%2").arg(dbPath).arg(version);
        QFile::remove(copy);
        QFile source(dbPath);
        if (!source.copy(copy))
            throw AppError(QStringLiteral("Cannot copy %1 to %2: %3").arg(dbPath, copy, source.errorString()));
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::versionCopy, e);
    }
}

QCoro::Task<> DataStore::init(QString dir, DatabaseFactory factory)
{
    QPointer<DataStore> self(this);
    if (!factory) {
        Database::checkLibrary();
        factory = [] { return std::make_unique<Database>(); };
    }
    if (dir.isEmpty())
        dir = AppPaths::dataDir();
    m_dir = dir;
    m_factory = factory;

    if (!AppPaths::ensurePrivateDir(dir))
        throw AppError(QStringLiteral("Cannot create the data folder %1").arg(dir));
    m_vaultDir = QDir(dir).filePath(QStringLiteral("vault"));
    if (!QDir().mkpath(m_vaultDir))
        throw AppError(QStringLiteral("Cannot create the vault folder %1").arg(m_vaultDir));
    emptyUndoDir();

    const QString dbPath = databasePath();
    if (QFileInfo::exists(dbPath)) {
        int version = 0;
        try {
            version = fileVersion(dbPath);
        } catch (const std::exception &) {
        }
        // A later edition's file is left exactly as it is: no copy, no open.
        if (version > kSchemaVersion)
            throw newerEdition(version);
        copyOlderVersion(dbPath);
    }

    // Held by the store while it opens, so that a store destroyed meanwhile
    // (the app quitting during start-up) still closes the file.
    m_opening = factory();
    Database *db = m_opening.get();
    const qint64 now = nowTs();
    std::exception_ptr failure;
    QHash<QString, QStringList> columns;
    qint64 maxSeq = 0;
    try {
        co_await db->open(dbPath, [](SqlConnection &c) {
            const int version = c.userVersion();
            if (version > kSchemaVersion)
                throw newerEdition(version);
        });
        auto prepare = [now](SqlConnection &c) {
            const int version = c.userVersion();
            if (version < kSchemaVersion) {
                c.transaction(
                    [&](SqlConnection &tx) {
                        if (version == 0)
                            createAllTables(tx);
                        else
                            upgrade(tx, version, now);
                        tx.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
                    },
                    SqlConnection::TransactionMode::Exclusive);
            }
            QHash<QString, QStringList> known;
            qint64 highest = 0;
            for (const SyncTable &table : SyncTable::all()) {
                known.insert(table.name, c.columnsOf(table.name));
                const Rows rows = c.query(QStringLiteral("SELECT MAX(sq) AS m FROM %1")
                                              .arg(SqlConnection::quoted(table.name)));
                highest = std::max(highest, rows.value(0).value(QStringLiteral("m")).toLongLong());
            }
            return std::make_tuple(known, highest);
        };
        std::tie(columns, maxSeq) = co_await db->run(std::move(prepare));
    } catch (...) {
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
    m_db = std::move(m_opening);
    m_columns = columns;
    m_seq = maxSeq;
    co_await reload();
}

QCoro::Task<> DataStore::close()
{
    if (!m_db)
        co_return;
    std::unique_ptr<Database> db = std::move(m_db);
    co_await db->close();
}

// --- schema -------------------------------------------------------------------

void DataStore::createAllTables(SqlConnection &c)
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

void DataStore::createExtraTables(SqlConnection &c)
{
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
    const QString insert = QStringLiteral("INSERT INTO %1 (id, name, icon, color, kind) VALUES (?, ?, ?, ?, ?)").arg(Tables::expenseCats);
    for (const DefaultCategory &cat : kDefaultCategories)
        c.execute(insert, {QString::fromLatin1(cat.id), QString::fromLatin1(cat.name), cat.icon, cat.color,
                           QString::fromLatin1(cat.kind)});
}

void DataStore::createKv(SqlConnection &c)
{
    createTable(c, Tables::kv, "key TEXT PRIMARY KEY, value TEXT", nullptr, true);
}

void DataStore::createJournal(SqlConnection &c)
{
    createTable(c, Tables::journalEntries,
                "id TEXT PRIMARY KEY, title TEXT, body TEXT, date INTEGER, mood INTEGER, place TEXT, "
                "lat REAL, lng REAL, bookmarked INTEGER, tags TEXT, media TEXT, created INTEGER",
                nullptr, true);
}

void DataStore::upgrade(SqlConnection &c, int v, qint64 nowMs)
{
    if (v < 2)
        createExtraTables(c);
    if (v < 5)
        createJournal(c);
    if (v >= 2 && v <= 3)
        c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN customName TEXT NOT NULL DEFAULT ''").arg(Tables::expenses));
    if (v >= 2 && v <= 5 && !c.columnsOf(Tables::expenses).contains(QLatin1String("auto")))
        c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN auto INTEGER NOT NULL DEFAULT 0").arg(Tables::expenses));
    if (v < 3) {
        createKv(c);
        for (const QString &table : stampedTables()) {
            const QStringList existing = c.columnsOf(table);
            for (const auto &[column, definition] : changeColumnDefinitions())
                if (!existing.contains(column))
                    c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(SqlConnection::quoted(table), definition));
            c.execute(QStringLiteral("UPDATE %1 SET ts=?, sq=1").arg(SqlConnection::quoted(table)), {nowMs});
        }
    }
}

// --- change bookkeeping ---------------------------------------------------------

void DataStore::checkColumns(const QString &table, const QStringList &columns) const
{
    const auto known = m_columns.constFind(table);
    if (known == m_columns.constEnd())
        throw FormatError(QStringLiteral("\"%1\" is not a synced table").arg(table));
    for (const QString &column : columns)
        if (!known->contains(column))
            throw FormatError(QStringLiteral("Table \"%1\" has no column \"%2\"").arg(table, column));
}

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

void DataStore::noteEdit(const QString &verb, const QString &table)
{
    if (table == Tables::kv)
        return;
    Diag::event(QStringLiteral("edit"), QStringLiteral("%1 %2 #%3").arg(verb, table, QString::number(m_seq)));
}

QCoro::Task<> DataStore::put(const QString &table, Row row)
{
    Database &database = db();
    stamp(row, nowTs(), nextSeq());
    checkColumns(table, row.keys());
    const QString sql = insertSql(table, row.keys());
    QPointer<DataStore> self(this);
    co_await database.execute(sql, row.values());
    if (!self)
        co_return;
    noteEdit(QStringLiteral("saved"), table);
    Q_EMIT localChanges();
}

QCoro::Task<qint64> DataStore::tombstone(const QString &table, const Row &match)
{
    Database &database = db();
    const qint64 n = nextSeq();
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

QCoro::Task<> DataStore::restoreDeleted(const QString &table, qint64 n)
{
    Database &database = db();
    checkColumns(table, {});
    const QString sql = QStringLiteral("UPDATE %1 SET del=0, ts=MAX(?, ts+1), sq=?, src='' WHERE del=1 AND sq=?")
                            .arg(SqlConnection::quoted(table));
    const QVariantList args{nowTs(), nextSeq(), n};
    QPointer<DataStore> self(this);
    co_await database.execute(sql, args);
    if (!self)
        co_return;
    noteEdit(QStringLiteral("restored"), table);
    Q_EMIT localChanges();
}

QCoro::Task<qint64> DataStore::touch(Row values, const Row &match)
{
    Database &database = db();
    const QString table = Tables::expenses;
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

QCoro::Task<qint64> DataStore::localChangeSeq()
{
    return db().run([](SqlConnection &c) {
        qint64 highest = 0;
        for (const SyncTable &table : SyncTable::all()) {
            const Rows rows = c.query(QStringLiteral("SELECT MAX(sq) AS m FROM %1 WHERE src=''")
                                          .arg(SqlConnection::quoted(table.name)));
            highest = std::max(highest, rows.value(0).value(QStringLiteral("m")).toLongLong());
        }
        return highest;
    });
}

DeletionPtr DataStore::undoable(const QString &table, qint64 n)
{
    QPointer<DataStore> self(this);
    return Deletion::create([self, table, n]() -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->restoreDeleted(table, n);
        if (self)
            co_await self->reload();
    });
}

// --- lists --------------------------------------------------------------------

QCoro::Task<> DataStore::reload()
{
    QPointer<DataStore> self(this);
    if (m_reloading) {
        m_reloadAgain = true;
        co_await qCoro(this, &DataStore::reloadEnded);
        co_return;
    }
    m_reloading = true;
    std::exception_ptr failure;
    try {
        do {
            m_reloadAgain = false;
            co_await reloadOnce();
        } while (self && m_reloadAgain);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_reloading = false;
    Q_EMIT reloadEnded();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DataStore::reloadOnce()
{
    QPointer<DataStore> self(this);
    auto [taskRows, noteRows, fileRows] = co_await db().run([](SqlConnection &c) {
        return std::make_tuple(c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::tasks)),
                               c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::notes)),
                               c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(Tables::files)));
    });
    if (!self)
        co_return;
    const QString tag = LogTags::storeReload;
    m_tasks = readRecords<Task>(taskRows, tag);
    m_notes = readRecords<Note>(noteRows, tag);
    QList<VaultFilePtr> files = readRecords<VaultFile>(fileRows, tag);
    for (const VaultFilePtr &file : files)
        file->path = vaultPathOf(file->path);
    m_files = files;

    const QList<ReloadHook> hooks = m_reloadHooks;
    for (const ReloadHook &hook : hooks) {
        co_await hook();
        if (!self)
            co_return;
    }
    Q_EMIT changed();
}

void DataStore::refresh()
{
    Q_EMIT changed();
}

// --- tasks and notes -------------------------------------------------------------

void DataStore::replaceOrAppend(const TaskPtr &task)
{
    for (TaskPtr &item : m_tasks)
        if (item->id == task->id) {
            item = task;
            return;
        }
    m_tasks.append(task);
}

void DataStore::replaceOrAppend(const NotePtr &note)
{
    for (NotePtr &item : m_notes)
        if (item->id == note->id) {
            item = note;
            return;
        }
    m_notes.append(note);
}

QCoro::Task<> DataStore::saveTask(TaskPtr task)
{
    QPointer<DataStore> self(this);
    co_await put(Tables::tasks, task->toMap());
    if (!self)
        co_return;
    replaceOrAppend(task);
    Q_EMIT changed();
}

QCoro::Task<> DataStore::saveTasks(QList<TaskPtr> tasks)
{
    Database &database = db();
    const QString table = Tables::tasks;
    const qint64 ts = nowTs();
    QList<Row> rows;
    rows.reserve(tasks.size());
    for (const TaskPtr &task : tasks) {
        Row row = task->toMap();
        stamp(row, ts, nextSeq());
        rows << row;
    }
    if (!rows.isEmpty())
        checkColumns(table, rows.first().keys());
    const QString sql = rows.isEmpty() ? QString() : insertSql(table, rows.first().keys());
    auto job = [sql, rows](SqlConnection &c) {
        SqlStatement &insert = c.statement(sql);
        for (const Row &row : rows)
            insert.execute(row.values());
    };
    QPointer<DataStore> self(this);
    if (!rows.isEmpty())
        co_await database.transaction(std::move(job));
    if (!self)
        co_return;
    noteEdit(QStringLiteral("saved %1").arg(tasks.size()), table);
    m_tasks.append(tasks);
    Q_EMIT localChanges();
    Q_EMIT changed();
}

QDateTime DataStore::nextDue(const QDateTime &due, const QString &repeat, const QDateTime &now)
{
    QDateTime t = due;
    do {
        if (repeat == QLatin1String("daily"))
            t = addDaysKeepingTime(t, 1);
        else if (repeat == QLatin1String("weekly"))
            t = addDaysKeepingTime(t, 7);
        else
            t = localDateTime(addMonthsOverflowing(t.date(), 1), QTime(t.time().hour(), t.time().minute()));
    } while (t < now);
    return t;
}

QCoro::Task<> DataStore::toggleDone(TaskPtr task)
{
    if (!task->done && task->repeat != QLatin1String("none") && task->due) {
        task->due = nextDue(*task->due, task->repeat, m_clock.now());
        task->notified = false;
        for (ChecklistItem &item : task->checklist)
            item.done = false;
    } else {
        task->done = !task->done;
    }
    co_await saveTask(std::move(task));
}

QCoro::Task<> DataStore::snooze(TaskPtr task, std::chrono::milliseconds duration)
{
    task->due = m_clock.now().addMSecs(duration.count());
    task->notified = false;
    co_await saveTask(std::move(task));
}

QCoro::Task<DeletionPtr> DataStore::deleteTask(TaskPtr task)
{
    QPointer<DataStore> self(this);
    const Row match{{QStringLiteral("id"), task->id}};
    const qint64 n = co_await tombstone(Tables::tasks, match);
    if (self) {
        removeById(m_tasks, task);
        Q_EMIT changed();
    }
    co_return undoable(Tables::tasks, n);
}

QCoro::Task<> DataStore::saveNote(NotePtr note)
{
    note->updated = m_clock.now();
    QPointer<DataStore> self(this);
    co_await put(Tables::notes, note->toMap());
    if (!self)
        co_return;
    replaceOrAppend(note);
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> DataStore::deleteNote(NotePtr note)
{
    QPointer<DataStore> self(this);
    const Row match{{QStringLiteral("id"), note->id}};
    const qint64 n = co_await tombstone(Tables::notes, match);
    if (self) {
        removeById(m_notes, note);
        Q_EMIT changed();
    }
    co_return undoable(Tables::notes, n);
}

// --- the vault --------------------------------------------------------------------

VaultFilePtr DataStore::recordFor(const QString &id, const QString &name, const QString &path,
                                  const QString &folder, qint64 size) const
{
    auto file = std::make_shared<VaultFile>(id, name, path, folder, size);
    file->created = m_clock.now();
    return file;
}

QCoro::Task<> DataStore::addFiles(QStringList paths, QString folder)
{
    QPointer<DataStore> self(this);
    for (const QString &source : paths) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString name = QFileInfo(source).fileName();
        const QString target = localPathFor(id, name);
        auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
        const qint64 size = co_await offThread(std::move(copy));
        if (!self)
            co_return;
        VaultFilePtr file = recordFor(id, name, target, folder, size);
        co_await put(Tables::files, file->toMap());
        if (!self)
            co_return;
        m_files.append(file);
    }
    Q_EMIT changed();
}

QCoro::Task<VaultFilePtr> DataStore::addJournalFile(QString source, QString name)
{
    if (name.isEmpty())
        name = QFileInfo(source).fileName();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = localPathFor(id, name);
    auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
    QPointer<DataStore> self(this);
    const qint64 size = co_await offThread(std::move(copy));
    VaultFilePtr file = recordFor(id, name, target, QStringLiteral(".journal"), size);
    if (!self)
        co_return file;
    co_await put(Tables::files, file->toMap());
    if (self)
        m_files.append(file);
    co_return file;
}

QCoro::Task<> DataStore::saveFileMeta(VaultFilePtr file)
{
    QPointer<DataStore> self(this);
    co_await put(Tables::files, file->toMap());
    if (self)
        Q_EMIT changed();
}

QCoro::Task<DeletionPtr> DataStore::deleteFile(VaultFilePtr file, bool keepForUndo)
{
    QPointer<DataStore> self(this);
    const Row match{{QStringLiteral("id"), file->id}};
    const qint64 n = co_await tombstone(Tables::files, match);
    QString kept;
    std::exception_ptr problem;
    const QString path = file->path;
    try {
        if (keepForUndo) {
            const QString target = QDir(undoDir()).filePath(QFileInfo(path).fileName());
            auto move = [folder = undoDir(), path, target] {
                QDir().mkpath(folder);
                FileOps::moveReplacing(path, target);
            };
            co_await offThread(std::move(move));
            kept = target;
        } else {
            FileOps::remove(path);
        }
    } catch (...) {
        problem = std::current_exception();
    }
    if (problem)
        Diag::quiet(LogTags::deletedBytes, problem); // the bytes may be on another device
    if (!self)
        co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
    removeById(m_files, file);
    Q_EMIT changed();

    const int generation = m_generation;
    co_return Deletion::create(
        [self, n, kept, path, generation]() -> QCoro::Task<> {
            if (self)
                co_await self->restoreVault(Tables::files, n, kept, path, generation);
        },
        [kept]() -> QCoro::Task<> {
            if (kept.isEmpty())
                co_return;
            try {
                FileOps::remove(kept);
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::undoFolder, e);
            }
        });
}

QCoro::Task<> DataStore::restoreVault(QString table, qint64 n, QString keptPath, QString path, int generation)
{
    // A handle from before a wipe has nothing left to restore.
    if (generation != m_generation)
        co_return;
    QPointer<DataStore> self(this);
    std::exception_ptr problem;
    if (!keptPath.isEmpty()) {
        auto moveBack = [keptPath, path] { FileOps::moveReplacing(keptPath, path); };
        try {
            co_await offThread(std::move(moveBack));
        } catch (...) {
            problem = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // The record comes back even when its bytes could not: the user sees
    // the file again and the error says what is missing.
    co_await restoreDeleted(table, n);
    if (!self)
        co_return;
    co_await reload();
    if (problem)
        std::rethrow_exception(problem);
}

bool DataStore::hasLocalFile(const VaultFile &file) const
{
    return QFileInfo::exists(file.path);
}

QList<VaultFilePtr> DataStore::visibleFiles() const
{
    QList<VaultFilePtr> out;
    for (const VaultFilePtr &file : m_files)
        if (file->folder != QLatin1String(".journal"))
            out << file;
    return out;
}

void DataStore::removeLocalBytes(const VaultFile &file)
{
    try {
        FileOps::remove(localPathFor(file.id, file.name));
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::localBytes, e);
    }
}

QCoro::Task<> DataStore::wipeAll()
{
    if (m_dir.isEmpty() || !m_factory)
        co_return;
    QPointer<DataStore> self(this);
    co_await close();
    if (!self)
        co_return;
    const QDir dir(m_dir);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.fileName().startsWith(kDatabaseName))
            continue;
        try {
            FileOps::remove(entry.absoluteFilePath());
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::wipeDatabase, e);
        }
    }
    try {
        FileOps::removeFolder(m_vaultDir);
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::wipeVault, e);
    }
    emptyUndoDir();
    m_seq = 0;
    ++m_generation;
    m_tasks.clear();
    m_notes.clear();
    m_files.clear();
    co_await init(m_dir, m_factory);
    if (self)
        Q_EMIT localChanges();
}

// --- backup and restore -----------------------------------------------------------

QCoro::Task<> DataStore::exportBackup(QString path, QJsonObject settings)
{
    auto readTables = [](SqlConnection &c) {
        QList<std::pair<QString, Rows>> tables;
        for (const SyncTable &table : SyncTable::backup())
            tables.append({table.name, c.query(QStringLiteral("SELECT * FROM %1 WHERE del=0").arg(SqlConnection::quoted(table.name)))});
        return tables;
    };
    const QList<std::pair<QString, Rows>> tables = co_await db().run(std::move(readTables));
    QList<std::pair<QString, QString>> files;
    for (const VaultFilePtr &file : m_files)
        if (hasLocalFile(*file))
            files.append({QStringLiteral("vault/") + QFileInfo(file->path).fileName(), file->path});
    const QByteArray json = BackupFile::dataJson(settings, tables);
    auto write = [path, json, files] {
        ZipWriter zip(path);
        zip.addBytes(QStringLiteral("data.json"), json);
        for (const auto &[entry, source] : files)
            zip.addFile(entry, source);
        zip.close();
    };
    co_await offThread(std::move(write));
}

QCoro::Task<QJsonObject> DataStore::importBackup(QString path)
{
    Database &database = db();
    QPointer<DataStore> self(this);
    const QString vault = m_vaultDir;
    const QString staging = m_vaultDir + QStringLiteral(".restore");

    // Read the archive and lay out its vault files in the staging folder;
    // nothing local has changed when this fails.
    auto unpack = [path, vault, staging] {
        std::unique_ptr<ZipReader> zip;
        BackupFile::Contents contents;
        try {
            zip = std::make_unique<ZipReader>(path);
            contents = BackupFile::parse(zip->read(QStringLiteral("data.json")));
        } catch (const FormatError &) {
            throw FormatError(BackupFile::notABackup());
        }
        FileOps::removeFolder(staging);
        if (!QDir().mkpath(staging))
            throw AppError(QStringLiteral("Cannot create the folder %1").arg(staging));
        try {
            Rows &files = contents.tables[Tables::files];
            for (Row &row : files) {
                const QString name = safeName(row.value(QStringLiteral("path")).toString());
                const QString entry = QStringLiteral("vault/") + name;
                if (zip->contains(entry))
                    zip->extractTo(entry, QDir(staging).filePath(name));
                row.insert(QStringLiteral("path"), QDir(vault).filePath(name));
            }
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::restoreFailed, e);
            try {
                FileOps::removeFolder(staging);
            } catch (const std::exception &e2) {
                Diag::quiet(LogTags::restoreStaging, e2);
            }
            throw;
        }
        return contents;
    };
    BackupFile::Contents contents = co_await offThread(std::move(unpack));
    if (!self)
        co_return QJsonObject();

    // Every number is taken here, in order: one per table for the deletion
    // marks, then one per restored row.
    const qint64 now = nowTs();
    QList<std::pair<QString, qint64>> marks;
    for (const SyncTable &table : SyncTable::backup())
        marks.append({table.name, nextSeq()});
    QList<std::pair<QString, Rows>> restored;
    for (const SyncTable &table : SyncTable::backup()) {
        const QStringList known = columnsOf(table.name);
        Rows rows;
        for (const Row &source : contents.tables.value(table.name)) {
            Row row;
            for (const Row::Entry &entry : source)
                if (known.contains(entry.first))
                    row.insert(entry.first, entry.second);
            stamp(row, now + 1, nextSeq());
            rows << row;
        }
        restored.append({table.name, rows});
    }
    const bool seedCategories = contents.tables.value(Tables::expenseCats).isEmpty();
    QList<qint64> categoryNumbers;
    if (seedCategories)
        for (int i = 0; i < int(std::size(kDefaultCategories)); ++i)
            categoryNumbers << nextSeq();

    auto restore = [marks, restored, seedCategories, categoryNumbers, now, vault, staging](SqlConnection &c) {
        const QString aside = vault + QStringLiteral(".old");
        bool swapped = false;
        auto unswap = [&] {
            QDir().rename(vault, staging);
            QDir().rename(aside, vault);
        };
        try {
            c.transaction([&](SqlConnection &tx) {
                for (const auto &[table, n] : marks)
                    tx.execute(QStringLiteral("UPDATE %1 SET del=1, ts=?, sq=?, src='' WHERE del=0").arg(SqlConnection::quoted(table)),
                               {now, n});
                for (const auto &[table, rows] : restored)
                    for (const Row &row : rows)
                        tx.execute(insertSql(table, row.keys()), row.values());
                if (seedCategories) {
                    int i = 0;
                    for (const DefaultCategory &cat : kDefaultCategories)
                        tx.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (id, name, icon, color, kind, ts, del, sq, src) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, 0, ?, '')")
                                       .arg(Tables::expenseCats),
                                   {QString::fromLatin1(cat.id), QString::fromLatin1(cat.name), cat.icon, cat.color,
                                    QString::fromLatin1(cat.kind), now + 1, categoryNumbers[i++]});
                }
                // The vault moves while the transaction can still roll back,
                // so the records and the files change together or not at all.
                FileOps::removeFolder(aside);
                if (QDir(vault).exists() && !QDir().rename(vault, aside))
                    throw AppError(QStringLiteral("Cannot set the vault aside"));
                if (!QDir().rename(staging, vault)) {
                    QDir().rename(aside, vault);
                    throw AppError(QStringLiteral("Cannot move the restored files into the vault"));
                }
                swapped = true;
            });
        } catch (...) {
            if (swapped)
                unswap();
            throw;
        }
        try {
            FileOps::removeFolder(aside);
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::restoreAside, e);
        }
    };
    std::exception_ptr failure;
    try {
        co_await database.run(std::move(restore));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Diag::quiet(LogTags::restoreFailed, failure);
        try {
            FileOps::removeFolder(staging);
        } catch (const std::exception &e) {
            Diag::quiet(LogTags::restoreStaging, e);
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return contents.settings;
    Q_EMIT localChanges();
    co_await reload();
    co_return contents.settings;
}

// --- vault paths ------------------------------------------------------------------

QString DataStore::safeName(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QString name = text.split(separators).last();
    for (QChar &ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    // Most file systems take 255 bytes a name; "<id>_" and ".part" must fit too.
    constexpr qsizetype kMaxBytes = 200;
    if (name.toUtf8().size() <= kMaxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - ext.size());
    while (!stem.isEmpty() && (stem + ext).toUtf8().size() > kMaxBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + ext;
}

QString DataStore::vaultPathOf(const QString &storedPath) const
{
    return QDir(m_vaultDir).filePath(safeName(storedPath));
}

QString DataStore::localPathFor(const QString &id, const QString &name) const
{
    return QDir(m_vaultDir).filePath(safeName(id) + QLatin1Char('_') + safeName(name));
}
