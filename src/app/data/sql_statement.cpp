/*
 * Compiles one SQL text and runs it repeatedly with new values. Each run binds, steps to the end
 * and resets, on the error path too, so the next run finds no old bindings. run() is built on
 * each() and each() on eachRaw(), while the execute() overloads pass over rows without reading
 * them. Strings are encoded into one buffer, m_texts, which SQLite reads in place, so it has to
 * stay put from binding to reset.
 */
#include "data/sql_statement.h"

#include "data/sql_columns.h"
#include "data/sql_error.h"

#include <sqlite3.h>

namespace zelmo {

namespace {

// A statement keeps the room its texts took up to this size for its next run.
constexpr qsizetype kKeptTextBytes = qsizetype(16) * 1024;

// The message belongs to the connection and is replaced by later calls on it, so it is copied into
// the exception before the callers' catch blocks reset the statement.
[[noreturn]] void fail(sqlite3 *db, int rc)
{
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    throw SqlError(QString::fromUtf8(message), code);
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        // Fetching the text may convert the value and change its byte count, so the size is asked
        // for afterwards.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

} // namespace

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The last argument, null, means the end of the compiled part is not reported: only the first
    // statement in the text is prepared, and anything behind it is ignored.
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                      nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(db, rc);
    }
    const int count = sqlite3_column_count(m_stmt);
    // The names are converted from UTF-8 once here instead of again for every row.
    m_columns.reserve(count);
    for (int i = 0; i < count; ++i)
        m_columns << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqlStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail(m_db, rc);
}

void SqlStatement::reset()
{
    // The result is ignored because sqlite3_reset() only repeats the error of the last step, which
    // has been thrown by then. Bindings survive a reset, so they are cleared separately, before
    // the buffer they point into may be freed.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_texts.size() > kKeptTextBytes)
        m_texts = QByteArray();
}

void SqlStatement::bind(int index, const QVariant &value)
{
    // In Qt 6 a variant holding a null QString is not itself null: it goes on to bindText() and is
    // bound as an empty text.
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    // Texts and bytes are bound from the value's own buffer: the caller's
    // values outlive the step, and reset() lets go of them.
    switch (value.typeId()) {
    case QMetaType::Bool:
        check(sqlite3_bind_int64(m_stmt, index, value.toBool() ? 1 : 0));
        return;
    case QMetaType::LongLong:
        check(sqlite3_bind_int64(m_stmt, index, *static_cast<const qlonglong *>(value.constData())));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        check(sqlite3_bind_int64(m_stmt, index, value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(m_stmt, index, value.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const auto &bytes = *static_cast<const QByteArray *>(value.constData());
        check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC));
        return;
    }
    case QMetaType::QString:
        bindText(index, *static_cast<const QString *>(value.constData()));
        return;
    default: {
        // This string ends with the block, so SQLite is told to copy it (SQLITE_TRANSIENT), unlike
        // the cases above. The length is in bytes, two for each UTF-16 unit.
        const QString text = value.toString();
        check(sqlite3_bind_text16(m_stmt, index, text.isNull() ? static_cast<const void *>(u"") : text.utf16(),
                                  int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
        return;
    }
    }
}

// Needs the room bindAll() has set aside. Texts lie end to end without terminators: "ab" takes
// bytes 0 and 1, and a following "é" takes bytes 2 and 3, leaving m_textsEnd at 4.
void SqlStatement::bindText(int index, const QString &text)
{
    if (text.isEmpty()) { // a text, never NULL, whatever the buffer holds
        check(sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC));
        return;
    }
    char *begin = m_textsEnd;
    m_textsEnd = m_utf8.appendToBuffer(begin, text);
    check(sqlite3_bind_text(m_stmt, index, begin, int(m_textsEnd - begin), SQLITE_STATIC));
}

template<typename Values, typename ValueOf>
void SqlStatement::bindAll(const Values &values, ValueOf valueOf)
{
    // Checked up front because SQLite would run a parameter without a value as NULL instead of
    // failing.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() != expected)
        throw SqlError(QStringLiteral("%1 values given for %2 parameters").arg(values.size()).arg(expected),
                       SQLITE_RANGE);
    // Room for every text first: the buffer must not move while SQLite
    // holds pointers into it.
    qsizetype room = 0;
    // requiredSpace() is an upper bound worked out from the length alone, so the encoding below
    // cannot run past the buffer. Both loops must see the same values.
    for (const auto &value : values)
        if (const QVariant &v = valueOf(value); v.typeId() == QMetaType::QString)
            room += m_utf8.requiredSpace(static_cast<const QString *>(v.constData())->size());
    // The buffer only grows here. Resizing may move it, which is harmless at this point because
    // the last reset() cleared the old pointers.
    if (m_texts.size() < room)
        m_texts.resize(room);
    m_textsEnd = m_texts.data();
    // SQLite numbers its parameters from 1.
    int index = 1;
    for (const auto &value : values)
        bind(index++, valueOf(value));
}

Rows SqlStatement::run(const QVariantList &args)
{
    Rows rows;
    each(args, [&rows](Row &&row) { rows.append(std::move(row)); });
    return rows;
}

void SqlStatement::each(const QVariantList &args, const std::function<void(Row &&)> &onRow)
{
    const int count = int(m_columns.size());
    auto toRow = [this, count, &onRow](const SqlColumns &) {
        Row row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(m_columns[i], columnValue(m_stmt, i));
        onRow(std::move(row));
    };
    eachRaw(args, toRow);
}

// onRow is called between two steps, so it must not run this same statement: its position and
// bindings are in use.
void SqlStatement::eachRaw(const QVariantList &args, const std::function<void(const SqlColumns &)> &onRow)
{
    try {
        bindAll(args, [](const QVariant &v) -> const QVariant & { return v; });
        const SqlColumns columns(m_stmt);
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail(m_db, rc);
            onRow(columns);
        }
    } catch (...) {
        // Reached by a failed binding, a failed step or an exception from onRow. A statement left
        // in the middle of its rows would keep its read transaction open.
        reset();
        throw;
    }
    reset();
}

void SqlStatement::execute(const QVariantList &args)
{
    try {
        bindAll(args, [](const QVariant &v) -> const QVariant & { return v; });
        stepToEnd();
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void SqlStatement::execute(const Row &values)
{
    try {
        // Values are matched by position alone; the names in the row are not compared with the
        // SQL.
        bindAll(values, [](const Row::Entry &e) -> const QVariant & { return e.second; });
        stepToEnd();
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void SqlStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void SqlStatement::bindInteger(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void SqlStatement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
}

void SqlStatement::bindUtf8(int index, QByteArrayView text)
{
    // An empty text is still a text, never NULL, whatever the view points at.
    check(sqlite3_bind_text(m_stmt, index, text.isEmpty() ? "" : text.data(), int(text.size()), SQLITE_STATIC));
}

// Nothing is counted here, unlike in bindAll(): a parameter not bound since the last reset runs as
// NULL.
void SqlStatement::step()
{
    try {
        stepToEnd();
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void SqlStatement::stepToEnd()
{
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(m_db, rc);
}

} // namespace zelmo
