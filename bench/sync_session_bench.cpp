// A first sync of ten years of data from the phone simulator (on a thread of
// its own, over loopback) into an empty computer, against copying the same
// rows into an empty database with raw SQLite, in the same run; and the
// longest the UI thread went without a turn of its event loop during the
// sync. "--small" runs on a fiftieth of the data.
#include "bench_support.h"
#include "data/data_store.h"
#include "data/sync_table.h"
#include "services/settings_service.h"
#include "support/phone_sim.h"
#include "sync/sync_engine.h"
#include "sync/sync_hub.h"
#include "sync/sync_log.h"
#include "sync/sync_server.h"
#include "ten_years.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;

// Takes a path rather than a name, because main() also opens a folder that has already been
// filled.
struct Device {
    QString folder;
    SettingsService settings;
    DataStore store;
    // Needs the store and the settings, so it is declared after them and destroyed before them.
    SyncEngine engine{store, settings};

    explicit Device(const QString &path) : folder(path)
    {
        await(settings.init(folder));
        await(store.init(folder));
    }
};

// Keeps the sync position in memory and ignores which peer is asked about, which is enough for a
// single phone. A new Host answers 0 and says it is fresh, so the session starts from nothing.
struct Host : SessionHost {
    qint64 number = 0;
    qint64 since(const QString &) const override { return number; }
    void setSince(const QString &, qint64 value) override { number = value; }
    bool isFresh() const override { return true; }
};

// Binds by the kind the QVariant holds. Whatever is not an integer, a double or a string, an
// invalid value included, is written as NULL.
void bindValue(sqlite3_stmt *stmt, int at, const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        sqlite3_bind_int64(stmt, at, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, at, value.toDouble());
    else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The length is in bytes, two for each UTF-16 unit, so a four-letter word passes 8. SQLite
        // has to copy the text, since the local string is gone before the statement runs.
        sqlite3_bind_text16(stmt, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_null(stmt, at);
}

// The rows written as they came, with the change columns and zero for the
// local-only ones, in one transaction: no look-up, no check, no seal.
double rawCopy(const RowSet &rows)
{
    const QString folder = freshFolder("raw");
    {
        // Opened only to create the schema; the scope ends it before the raw connection opens the
        // same file.
        Device empty(folder);
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(folder).filePath(QStringLiteral("quenby.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Runs on across the tables instead of starting again for each one.
    qint64 seq = 0;
    for (const RowSet::Table &table : rows.tables()) {
        // The name has to be a table SyncTable knows, since the result is used at once.
        const QStringList localOnly = SyncTable::find(table.name)->localOnly;
        sqlite3_stmt *stmt = nullptr;
        QString prepared;
        for (const Row &row : table.rows) {
            // The binds below follow this order: the row's own values, the local-only zeros, then
            // sq and src.
            QStringList columns = row.keys() + localOnly;
            columns << QStringLiteral("sq") << QStringLiteral("src");
            const QString sql = QStringLiteral("INSERT OR REPLACE INTO \"%1\" (\"%2\") VALUES (%3)")
                                    .arg(table.name, columns.join(QStringLiteral("\",\"")),
                                         QStringList(columns.size(), QStringLiteral("?")).join(','));
            // Rows of one table may carry different columns, so the text is built for each row but
            // prepared again only when it differs from the last. Rows shaped A, A, B cost two
            // prepares. The first finalize gets a null statement, which SQLite ignores.
            if (sql != prepared) {
                sqlite3_finalize(stmt);
                sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
                prepared = sql;
            }
            int at = 1;
            for (const Row::Entry &entry : row)
                bindValue(stmt, at++, entry.second);
            for (qsizetype i = 0; i < localOnly.size(); ++i)
                sqlite3_bind_int64(stmt, at++, 0);
            sqlite3_bind_int64(stmt, at++, ++seq);
            sqlite3_bind_text(stmt, at, "phone", 5, SQLITE_STATIC);
            // Stops the whole run, so a copy that failed part way never yields a time to compare
            // against.
            if (sqlite3_step(stmt) != SQLITE_DONE)
                qFatal("raw copy: %s", sqlite3_errmsg(db));
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Read after the commit, so the wait for the disk is counted, and before the close, which is
    // not.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

// The same pages merged by the engine straight, one transaction each, and
// published: what the sync costs without the socket, the seal and JSON.
double enginePages(const RowSet &rows)
{
    Device computer(freshFolder("engine"));
    // Split before the timer starts; only merging and publishing are measured.
    const QList<RowSet> pages = rows.pages(SyncEngine::kPageRows);
    QElapsedTimer timer;
    timer.start();
    // Gathers the result of every page, so that publish() runs once at the end and not once per
    // page.
    ApplyResult merged;
    for (const RowSet &page : pages)
        merged.add(await(computer.engine.applyRows(page, 0, QStringLiteral("phone"))));
    await(computer.engine.publish(merged));
    return double(timer.nsecsElapsed()) / 1e6;
}

// What one sync gives back: its whole time, the longest gap between two timer ticks, and the count
// from the Synced event. If that event never comes, rows stays 0.
struct SyncFigures {
    double ms = 0;
    qint64 stallMs = 0;
    qsizetype rows = 0;
};

SyncFigures firstSync(const QByteArray &tablesJson, const QByteArray &key)
{
    Device computer(freshFolder("computer"));
    Host host;
    SyncLog log;
    const QString phoneId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SyncHub hub(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("desk"),
                {computer.engine, computer.store, host, log});
    // The hub gets the key as base64 text and the phone gets the raw bytes; both must stand for
    // the same key. The lambda refers to locals, which live until this function returns.
    hub.setKeys([&] { return QList<PeerKey>{{phoneId, QString::fromLatin1(key.toBase64())}}; });
    SyncServer server(QStringLiteral("desk"), {QHostAddress::LocalHost, 0, 0});
    QObject::connect(&server, &SyncServer::syncSocket, &hub, &SyncHub::accept);
    server.start();

    QThread phoneThread;
    // Made without a parent, because Qt does not move an object that has one to another thread. It
    // is loaded before the move and deleted through the thread's finished signal.
    auto *phone = new PhoneSim({phoneId, QStringLiteral("phone"), key});
    phone->load(QJsonDocument::fromJson(tablesJson).object());
    phone->moveToThread(&phoneThread);
    QObject::connect(&phoneThread, &QThread::finished, phone, &QObject::deleteLater);
    phoneThread.start();

    SyncFigures figures;
    bool done = false;
    QObject::connect(&hub, &SyncHub::happened, [&](const SyncEvent &event, const QString &) {
        if (event.kind == SyncEvent::Kind::Synced) {
            figures.rows = event.count;
            done = true;
        }
    });
    QElapsedTimer timer;
    // Restarted at every tick, so it reads the time since the last one. Gaps of 1, 1, 37 and 1 ms
    // leave a stall of 37; the timer's own 1 ms interval is part of the figure.
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { figures.stallMs = std::max(figures.stallMs, sinceTick.restart()); });
    timer.start();
    sinceTick.start();
    ticks.start(1);
    // Read here and captured by value, so the phone's thread never has to ask the server for it.
    const quint16 port = server.port();
    // Queued, so that connectTo() runs in the phone's own thread.
    QMetaObject::invokeMethod(
        phone, [phone, port] { phone->connectTo(port); }, Qt::QueuedConnection);
    // Gives up after ten minutes. The wait sleeps until there is an event, and the 1 ms ticks keep
    // waking it, so the limit is checked even when the sync goes quiet.
    while (!done && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.ms = double(timer.nsecsElapsed()) / 1e6;
    ticks.stop();
    hub.closeAll();
    phoneThread.quit();
    // Destroying a QThread that is still running aborts the program, so the end is waited for.
    phoneThread.wait();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    const QString source = freshFolder("phone");
    TenYears::make(source, now, small ? TenYears::small() : TenYears::heavy());
    RowSet rows;
    {
        // Opens the folder that make() filled and closed, reads every row from 0, and is gone
        // before anything is timed.
        Device phoneData(source);
        rows = await(phoneData.engine.rowsSince(0));
    }
    const QByteArray json = rows.toJson();
    const QByteArray key(32, 'b');

    // All three runs take the same rows, and this time is what the other two are divided by: 800
    // ms here and 2000 ms for the sync print as 2.50x.
    const double raw = rawCopy(rows);
    const double engine = enginePages(rows);
    const SyncFigures sync = firstSync(json, key);
    // The two counts show whether the sync was whole; 0 taken in means it did not finish in time.
    // The goals below are printed for the reader and do not affect the exit code.
    std::printf("rows: %lld phone, %lld taken in\n", qlonglong(rows.rowCount()), qlonglong(sync.rows));
    std::printf("raw SQLite copy: %.0f ms\n", raw);
    std::printf("engine alone, the same pages: %.0f ms = %.2fx the raw copy\n", engine, engine / raw);
    std::printf("first sync over loopback: %.0f ms = %.2fx the raw copy (goal <= 3x)\n", sync.ms, sync.ms / raw);
    std::printf("longest UI-thread stall during it: %lld ms (goal <= 50 ms)\n", qlonglong(sync.stallMs));
    return 0;
}
