#pragma once

#include "core/row.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace zelmo {

class SqlColumns;

// One prepared statement, owned: finalized when the object goes. Used only on
// the database's worker thread, through SqlConnection.
class SqlStatement {
public:
    SqlStatement(sqlite3 *db, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Binds the values to the "?" parameters in order and runs the statement
    // to its end; returns its result rows (none for a write).
    Rows run(const QVariantList &args);
    // Like run(), handing each row over as it is read: nothing holds every
    // row at once, and what a row does not pass on is freed before the next.
    void each(const QVariantList &args, const std::function<void(Row &&)> &onRow);
    // Like each(), handing over SQLite's own values, for readers that copy
    // them straight into something else.
    void eachRaw(const QVariantList &args, const std::function<void(const SqlColumns &)> &onRow);

    // Like run() for statements that return no rows; cheaper.
    void execute(const QVariantList &args);
    // execute() with the row's values, in its member order.
    void execute(const Row &values);

    // Binding in place, by parameter number from 1, for a caller that has
    // its values typed already; step() runs the statement to its end with
    // what is bound, then resets it and clears the bindings. A text is UTF-8
    // that the caller keeps unchanged until step() returns.
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindUtf8(int index, QByteArrayView text);
    void step();

    const QString &sql() const { return m_sql; }

private:
    template<typename Values, typename ValueOf>
    void bindAll(const Values &values, ValueOf valueOf);
    void bind(int index, const QVariant &value);
    void bindText(int index, const QString &text);
    void stepToEnd();
    void check(int rc) const;
    void reset();

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    QStringList m_columns;
    // The bound texts in UTF-8, SQLite's own encoding, one after another:
    // SQLite reads them from here until the next reset.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_texts;
    char *m_textsEnd = nullptr;
};

} // namespace zelmo
