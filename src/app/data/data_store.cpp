#include "data/data_store.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/state_error.h"
#include "data/sql_statement.h"
#include "data/sync_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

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

void createTable(SqlConnection &c, const char *name, const char *columns, const char *tail = nullptr,
                 bool ifNotExists = false)
{
    QString sql = QStringLiteral("CREATE TABLE %1%2 (%3, %4")
                      .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
                           QLatin1String(name), QLatin1String(columns), QLatin1String(kChangeColumns));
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
        QStringLiteral("tasks"), QStringLiteral("notes"), QStringLiteral("files"),
        QStringLiteral("habits"), QStringLiteral("habit_logs"), QStringLiteral("expense_cats"),
        QStringLiteral("expenses"), QStringLiteral("budgets"), QStringLiteral("recurring"),
    };
    return tables;
}

// A row that cannot be read (damaged, or merged from another device) is left
// in the database and skipped, so one bad row cannot stop the app from loading.
template<typename Record>
QList<std::shared_ptr<Record>> readAll(const Rows &rows)
{
    QList<std::shared_ptr<Record>> out;
    out.reserve(rows.size());
    for (const Row &row : rows) {
        try {
            out << std::make_shared<Record>(Record::fromMap(row));
        } catch (const std::exception &e) {
            Diag::quiet(QStringLiteral("data/data_store:reload"), e);
        }
    }
    return out;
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
        Diag::quiet(QStringLiteral("data/data_store:undo"),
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
        Diag::quiet(QStringLiteral("data/data_store:159"), e);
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
            throw StateError(QStringLiteral("%1 was written by a newer Zelmo (data version %2); this version "
                                            "reads data up to version %3. Update Zelmo to open it.")
                                 .arg(kDatabaseName).arg(version).arg(kSchemaVersion));
        copyOlderVersion(dbPath);
    }

    std::unique_ptr<Database> db = factory();
    const qint64 now = nowTs();
    std::exception_ptr failure;
    QHash<QString, QStringList> columns;
    qint64 maxSeq = 0;
    try {
        co_await db->open(dbPath, [](SqlConnection &c) {
            const int version = c.userVersion();
            if (version > kSchemaVersion)
                throw StateError(QStringLiteral("%1 was written by a newer Zelmo (data version %2); this "
                                                "version reads data up to version %3.")
                                     .arg(kDatabaseName).arg(version).arg(kSchemaVersion));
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
    if (failure) {
        co_await db->close();
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    m_db = std::move(db);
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
    createTable(c, "tasks",
                "id TEXT PRIMARY KEY, title TEXT, description TEXT, due INTEGER, priority INTEGER, "
                "done INTEGER, repeat TEXT, remind INTEGER, notified INTEGER, tags TEXT, checklist TEXT, "
                "created INTEGER");
    createTable(c, "notes",
                "id TEXT PRIMARY KEY, title TEXT, body TEXT, color INTEGER, pinned INTEGER, tags TEXT, "
                "created INTEGER, updated INTEGER");
    createTable(c, "files",
                "id TEXT PRIMARY KEY, name TEXT, path TEXT, folder TEXT, size INTEGER, tags TEXT, "
                "created INTEGER");
    createExtraTables(c);
    createKv(c);
    createJournal(c);
}

void DataStore::createExtraTables(SqlConnection &c)
{
    createTable(c, "habits",
                "id TEXT PRIMARY KEY, name TEXT, note TEXT, icon INTEGER, color INTEGER, type TEXT, "
                "target INTEGER, unit TEXT, freq TEXT, weekdays INTEGER, times INTEGER, remind TEXT, "
                "lastNotified TEXT, archived INTEGER, created INTEGER");
    createTable(c, "habit_logs", "habit_id TEXT, day TEXT, value INTEGER", "PRIMARY KEY(habit_id, day)");
    createTable(c, "expense_cats", "id TEXT PRIMARY KEY, name TEXT, icon INTEGER, color INTEGER, kind TEXT");
    createTable(c, "expenses",
                "id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, note TEXT, "
                "date INTEGER, fileId TEXT, recurringId TEXT, customName TEXT NOT NULL DEFAULT '', "
                "auto INTEGER NOT NULL DEFAULT 0");
    createTable(c, "budgets", "category TEXT PRIMARY KEY, amount REAL");
    createTable(c, "recurring",
                "id TEXT PRIMARY KEY, amount REAL, kind TEXT, category TEXT, method TEXT, note TEXT, "
                "freq TEXT, next INTEGER, active INTEGER");
    const QString insert = QStringLiteral("INSERT INTO expense_cats (id, name, icon, color, kind) VALUES (?, ?, ?, ?, ?)");
    for (const DefaultCategory &cat : kDefaultCategories)
        c.execute(insert, {QString::fromLatin1(cat.id), QString::fromLatin1(cat.name), cat.icon, cat.color,
                           QString::fromLatin1(cat.kind)});
}

void DataStore::createKv(SqlConnection &c)
{
    createTable(c, "kv", "key TEXT PRIMARY KEY, value TEXT", nullptr, true);
}

void DataStore::createJournal(SqlConnection &c)
{
    createTable(c, "journal_entries",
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
        c.execute(QStringLiteral("ALTER TABLE expenses ADD COLUMN customName TEXT NOT NULL DEFAULT ''"));
    if (v >= 2 && v <= 5 && !c.columnsOf(QStringLiteral("expenses")).contains(QLatin1String("auto")))
        c.execute(QStringLiteral("ALTER TABLE expenses ADD COLUMN auto INTEGER NOT NULL DEFAULT 0"));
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
    if (table == QLatin1String("kv"))
        return;
    Diag::event(QStringLiteral("edit"), QStringLiteral("%1 %2 #%3").arg(verb, table, QString::number(m_seq)));
}

QCoro::Task<> DataStore::put(const QString &table, Row row)
{
    Database &database = db();
    row.insert(QStringLiteral("ts"), nowTs());
    row.insert(QStringLiteral("del"), qint64(0));
    row.insert(QStringLiteral("sq"), nextSeq());
    row.insert(QStringLiteral("src"), QString());
    const QStringList columns = row.keys();
    checkColumns(table, columns);
    QStringList quoted, marks;
    for (const QString &column : columns) {
        quoted << SqlConnection::quoted(column);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                            .arg(SqlConnection::quoted(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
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
    const QString table = QStringLiteral("expenses");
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
    auto [taskRows, noteRows, fileRows] = co_await db().run([](SqlConnection &c) {
        return std::make_tuple(c.query(QStringLiteral("SELECT * FROM tasks WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM notes WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM files WHERE del=0")));
    });
    if (!self)
        co_return;
    m_tasks = readAll<Task>(taskRows);
    m_notes = readAll<Note>(noteRows);
    QList<VaultFilePtr> files = readAll<VaultFile>(fileRows);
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

// --- vault paths ------------------------------------------------------------------

QString DataStore::safeName(const QString &text)
{
    const QString last = text.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last();
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QStringLiteral("file");
    return last;
}

QString DataStore::vaultPathOf(const QString &storedPath) const
{
    return QDir(m_vaultDir).filePath(safeName(storedPath));
}

QString DataStore::localPathFor(const QString &id, const QString &name) const
{
    return QDir(m_vaultDir).filePath(safeName(id) + QLatin1Char('_') + safeName(name));
}
