#pragma once

#include "core/row.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;

namespace zelmo {

class SqlStatement;

// The one SQLite connection, owned and used on the database's worker thread
// only. Prepared statements are cached by their text.
class SqlConnection {
public:
    enum class TransactionMode { Deferred, Immediate, Exclusive };

    // Opens (or creates) the file, readable by the user alone (0600, its
    // -wal and -shm too); ":memory:" opens a private in-memory database.
    // Nothing is written yet. Throws SqlError.
    explicit SqlConnection(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // WAL journal with synchronous=FULL: a committed write survives a crash
    // or a power loss.
    void makeDurable();

    Rows query(const QString &sql, const QVariantList &args = {});
    // query() handing each row to onRow as it is read (SqlStatement::each).
    void each(const QString &sql, const std::function<void(Row &&)> &onRow, const QVariantList &args = {});
    // Runs a statement that returns no rows; returns the rows it changed.
    qint64 execute(const QString &sql, const QVariantList &args = {});
    // Runs several statements separated by semicolons, without arguments.
    void executeScript(const QString &sql);

    // The cached prepared statement for this text.
    SqlStatement &statement(const QString &sql);

    // Runs the body between BEGIN and COMMIT; any exception rolls the
    // transaction back and is passed on.
    template<typename F>
    auto transaction(F &&body, TransactionMode mode = TransactionMode::Immediate)
    {
        begin(mode);
        try {
            if constexpr (std::is_void_v<decltype(body(*this))>) {
                body(*this);
                commit();
            } else {
                auto result = body(*this);
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    int userVersion();
    qint64 changes() const;
    qint64 lastInsertRowId() const;
    // The column names of a table in their declared order ("PRAGMA table_info").
    QStringList columnsOf(const QString &table);

    // The SQL text of a name as a quoted identifier.
    static QString quoted(const QString &name);
    // Makes a database file and those SQLite keeps beside it (-wal, -shm,
    // -journal) the user's alone; missing ones are left missing.
    static void restrictToOwner(const QString &path);

private:
    void begin(TransactionMode mode);
    void commit();
    void rollback() noexcept;

    sqlite3 *m_db = nullptr;
    QHash<QString, std::shared_ptr<SqlStatement>> m_cache;
};

} // namespace zelmo
