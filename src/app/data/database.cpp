/*
 * Runs work on one SQLite connection in a worker thread and brings each outcome back as a
 * coroutine result. The awaited calls end in submit(), which counts the job, then posts it or
 * parks it while a hold is on. Statements get there through run(), which fails when no connection
 * is open, while open() and close() work on the connection handle itself.
 */
#include "data/database.h"

#include "data/sql_error.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelmo {

Database::Database(QObject *parent) : QObject(parent) {}

Database::~Database()
{
    closeNow();
}

void Database::deliver(std::function<void()> done)
{
    // Through the application, not this object: a job still running when
    // the database goes away resumes its awaiter all the same, which would
    // otherwise stay suspended for good.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
}

QCoro::Task<> Database::open(QString path, OpenCheck check)
{
    m_path = path;
    // The coroutine may resume after the database is gone, so m_open is set only if this pointer
    // still holds.
    QPointer<Database> self(this);
    auto job = [path, check = std::move(check)](std::unique_ptr<SqlConnection> &connection) {
        // If the check or makeDurable() throws, the handle stays empty and later run() jobs fail
        // as not open.
        connection.reset();
        auto fresh = std::make_unique<SqlConnection>(path);
        if (check)
            check(*fresh);
        fresh->makeDurable();
        connection = std::move(fresh);
    };
    co_await submit<void>(std::move(job));
    if (self)
        self->m_open = true;
}

QCoro::Task<Rows> Database::query(QString sql, QVariantList args)
{
    return run([sql = std::move(sql), args = std::move(args)](SqlConnection &c) { return c.query(sql, args); });
}

QCoro::Task<qint64> Database::execute(QString sql, QVariantList args)
{
    return run([sql = std::move(sql), args = std::move(args)](SqlConnection &c) { return c.execute(sql, args); });
}

QCoro::Task<> Database::releaseMemory()
{
    auto release = [](SqlConnection &c) {
        c.execute(QStringLiteral("PRAGMA shrink_memory"));
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    };
    co_await run(release);
}

QCoro::Task<> Database::close()
{
    m_open = false;
    co_await submit<void>([](std::unique_ptr<SqlConnection> &connection) { connection.reset(); });
}

void Database::closeNow()
{
    m_open = false;
    // What a hold kept back still runs, so that its awaiters resume.
    m_holds = 1;
    // With the count set to 1, this one call ends any number of nested holds. It comes before
    // stop() so that the parked jobs are posted first.
    release();
    m_worker.stop();
}

void Database::release()
{
    // A release without a hold does nothing; with two holds the first call only lowers the count
    // to 1.
    if (m_holds == 0 || --m_holds > 0)
        return;
    const QList<SqlWorker::Job> parked = std::exchange(m_parked, {});
    for (const SqlWorker::Job &job : parked)
        m_worker.post(job);
}

void Database::checkLibrary()
{
    SqlConnection probe(QStringLiteral(":memory:"));
    probe.query(QStringLiteral("SELECT sqlite_version()"));
}

} // namespace zelmo
