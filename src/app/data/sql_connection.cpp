/*
 * Opens one SQLite database and runs SQL on it through prepared statements kept by their text.
 * query(), each() and execute() go through statement(), which compiles a text on first use and
 * finds it again afterwards; executeScript() and rollback() bypass the cache. Errors from opening
 * the database or running SQL are thrown as SqlError, except in rollback(), which ignores its own.
 */
#include "data/sql_connection.h"

#include "data/sql_error.h"
#include "data/sql_statement.h"

#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmo {

namespace {

constexpr int kMaxCachedStatements = 128;

} // namespace

void SqlConnection::restrictToOwner(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        ::chmod((file + suffix).constData(), S_IRUSR | S_IWUSR); // a missing one is no error
}

SqlConnection::SqlConnection(const QString &path)
{
    if (path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"))) {
        // SQLite gives the -wal and -shm files the database file's mode: a
        // file made private before SQLite opens it keeps all three private.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        // A negative descriptor is no failure here: O_EXCL refuses a file that already exists, and
        // restrictToOwner() then narrows the mode of that one.
        if (fd >= 0)
            ::close(fd);
        restrictToOwner(path);
    }
    const QByteArray file = path.toUtf8();
    // With NOMUTEX SQLite does no locking of its own on this connection, so two threads must never
    // use it at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        // The destructor does not run when a constructor throws, so the handle, which SQLite may
        // return even on failure, is closed here, after its message has been copied.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqlError(message, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
}

SqlConnection::~SqlConnection()
{
    m_cache.clear(); // statements go before the connection
    sqlite3_close_v2(m_db);
}

SqlStatement &SqlConnection::statement(const QString &sql)
{
    auto it = m_cache.constFind(sql);
    if (it != m_cache.constEnd())
        return **it;
    // A full cache is emptied whole: the 129th distinct text drops the 128 statements before it. A
    // reference from statement() is therefore good only until another new text is asked for.
    if (m_cache.size() >= kMaxCachedStatements)
        m_cache.clear();
    auto stmt = std::make_shared<SqlStatement>(m_db, sql);
    m_cache.insert(sql, stmt);
    return *stmt;
}

void SqlConnection::makeDurable()
{
    query(QStringLiteral("PRAGMA journal_mode=WAL"));
    execute(QStringLiteral("PRAGMA synchronous=FULL"));
}

Rows SqlConnection::query(const QString &sql, const QVariantList &args)
{
    return statement(sql).run(args);
}

void SqlConnection::each(const QString &sql, const std::function<void(Row &&)> &onRow, const QVariantList &args)
{
    statement(sql).each(args, onRow);
}

qint64 SqlConnection::execute(const QString &sql, const QVariantList &args)
{
    statement(sql).execute(args);
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so after a statement such as
    // BEGIN this is an older number.
    return changes();
}

// Statements ahead of a failing one have already taken effect; only a surrounding transaction can
// undo them.
void SqlConnection::executeScript(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqlError(message, sqlite3_extended_errcode(m_db));
    }
}

void SqlConnection::begin(TransactionMode mode)
{
    switch (mode) {
    case TransactionMode::Deferred:
        execute(QStringLiteral("BEGIN"));
        break;
    case TransactionMode::Immediate:
        execute(QStringLiteral("BEGIN IMMEDIATE"));
        break;
    case TransactionMode::Exclusive:
        execute(QStringLiteral("BEGIN EXCLUSIVE"));
        break;
    }
}

void SqlConnection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

// Calls sqlite3_exec directly, since execute() could throw while transaction() is still handling
// the first exception.
void SqlConnection::rollback() noexcept
{
    // A failed statement may already have ended the transaction.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqlConnection::userVersion()
{
    const Rows rows = query(QStringLiteral("PRAGMA user_version"));
    return rows.isEmpty() ? 0 : int(rows.first().value(QStringLiteral("user_version")).toLongLong());
}

qint64 SqlConnection::changes() const
{
    return sqlite3_changes64(m_db);
}

qint64 SqlConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

QStringList SqlConnection::columnsOf(const QString &table)
{
    QStringList names;
    for (const Row &row : query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

QString SqlConnection::quoted(const QString &name)
{
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace zelmo
