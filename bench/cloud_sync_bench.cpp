// A cloud pass over ten years of data, this device's snapshot uploaded and
// another device's snapshot of the same size merged, against gzip of the
// same rows plus a raw SQLite upsert of them, in the same run; and the
// longest stall of the event loop during the pass.
#include "bench_support.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "google/cloud_snapshot.h"
#include "google/cloud_sync.h"
#include "google/desktop_google_auth.h"
#include "google/drive_gateway.h"
#include "google/google_account.h"
#include "google/google_http.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "sqlite_bind.h"
#include "sync/sync_engine.h"
#include "ten_years.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

// MemoryDrive::serverTime() and FixedClock both answer with this one instant, so a device's clock
// and the server's agree.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
const QString kOther = QStringLiteral("snap-other.json.gz");

// The Drive folder in memory: the pass's own work is what is measured.
struct MemoryDrive : DriveGateway {
    // File id to name and bytes. The map is sorted by id, and list() follows that order.
    QMap<QString, std::pair<QString, QByteArray>> files;
    int next = 0;

    QCoro::Task<QList<CloudFile>> list() override
    {
        QList<CloudFile> out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            out << CloudFile{it.key(), it->first,
                             QString::fromLatin1(QCryptographicHash::hash(it->second, QCryptographicHash::Md5).toHex()),
                             it->second.size()};
        co_return out;
    }
    QCoro::Task<CloudFile> upload(QString name, QByteArray bytes, std::optional<QString> existing) override
    {
        // The argument of value_or is evaluated even when an id is given, so next rises on every
        // upload: ids may skip numbers but do not repeat. They begin with f, so none can meet the
        // "o1" that cloudPass puts in by hand.
        const QString id = existing.value_or(QStringLiteral("f%1").arg(++next));
        files[id] = {name, bytes};
        // The hash stays empty here; list() works it out from the stored bytes.
        co_return CloudFile{id, name, {}, bytes.size()};
    }
    // An unknown id yields empty bytes, not an error.
    QCoro::Task<QByteArray> download(QString id) override { co_return files.value(id).second; }
    QCoro::Task<> remove(QString id) override
    {
        files.remove(id);
        co_return;
    }
    QCoro::Task<QDateTime> serverTime() override { co_return kNow.toUTC(); }
};

// The gateway of one pass over the shared folder.
struct DriveView : DriveGateway {
    // Borrowed, so the files outlast the view. The drive must outlive the view and every task
    // handed out, because the methods below return the drive's own tasks.
    MemoryDrive &drive;
    explicit DriveView(MemoryDrive &d) : drive(d) {}
    QCoro::Task<QList<CloudFile>> list() override { return drive.list(); }
    QCoro::Task<CloudFile> upload(QString name, QByteArray bytes, std::optional<QString> existing) override
    {
        return drive.upload(std::move(name), std::move(bytes), std::move(existing));
    }
    QCoro::Task<QByteArray> download(QString id) override { return drive.download(std::move(id)); }
    QCoro::Task<> remove(QString id) override { return drive.remove(std::move(id)); }
    QCoro::Task<QDateTime> serverTime() override { return drive.serverTime(); }
};

// Sign-in answered on the spot with fixed values. The client it makes points at the local machine,
// and Device's gateway factory ignores the client it is given, so no Drive call goes through it.
struct NoAuth : GoogleAuth {
    QCoro::Task<GoogleUser> connect() override { co_return GoogleUser{}; }
    QCoro::Task<> allowSheets() override { co_return; }
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool) override
    {
        auto token = []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); };
        co_return std::make_unique<BearerClient>(std::make_unique<GoogleHttp>(),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9")), token);
    }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return std::nullopt; }
    void invalidate() override {}
    void cancelConnect() override {}
    void disconnect() override {}
};

// Time stands still at kNow for the whole run, however long a pass takes.
struct FixedClock : Clock {
    qint64 nowMs() const override { return kNow.toMSecsSinceEpoch(); }
};

// Ten years in a folder, made once; each run copies its database.
const QString &templateFolder()
{
    static const QString folder = [] {
        const QString made = freshFolder("cloud-template");
        TenYears::make(made, kNow, TenYears::heavy());
        return made;
    }();
    return folder;
}

// Copies the database alone. freshFolder empties the folder first, which matters because
// QFile::copy does not overwrite; two devices alive at once therefore need different names.
QString copyOf(const char *name)
{
    const QString folder = freshFolder(name);
    QFile::copy(QDir(templateFolder()).filePath(QStringLiteral("quenby.db")),
                QDir(folder).filePath(QStringLiteral("quenby.db")));
    return folder;
}

// A device over a copy of the ten years, signed in to the memory folder.
struct Device {
    // The order of the members matters: settings and store are built from clock, and account from
    // auth and settings. Destruction runs in reverse, so cloud goes before everything it was
    // given.
    FixedClock clock;
    QString folder;
    SettingsService settings{clock};
    DataStore store{clock};
    NoAuth auth;
    GoogleAccount account{auth, settings};
    std::unique_ptr<CloudSync> cloud;

    Device(const char *name, MemoryDrive &drive) : folder(copyOf(name))
    {
        await(settings.init(folder));
        await(store.init(folder));
        // NoAuth::restore() gives no user, so the account id is put into the settings directly,
        // before CloudSync is made.
        await(settings.set(SettingKeys::acctId, QStringLiteral("108234567890")));
        // The drive is captured by reference, so callers declare it before the device.
        auto gateways = [&drive](HttpClient &) -> std::unique_ptr<DriveGateway> {
            return std::make_unique<DriveView>(drive);
        };
        cloud = std::make_unique<CloudSync>(account, store, settings, gateways, NetTimer::system(), clock);
    }
};

// The other device's snapshot: the same rows from a clock an hour behind,
// so every row of it is newer once corrected and is written.
const QByteArray &otherSnapshot()
{
    // Made by a real pass over an empty folder and then kept. Only the device and the skew are
    // changed before it is encoded again; -3600000 ms is the hour, 60 x 60 x 1000.
    static const QByteArray bytes = [] {
        MemoryDrive drive;
        Device maker("cloud-maker", drive);
        await(maker.cloud->syncNow());
        CloudSnapshot snapshot = CloudSnapshot::read(drive.files.first().second);
        snapshot.device = QStringLiteral("other");
        snapshot.skew = -3600000;
        return snapshot.encode();
    }();
    return bytes;
}

// The worst stall over all passes, while g_applied holds the last pass's count; main prints both
// after the runs.
double g_longestStallMs = 0;
qint64 g_applied = 0;

void cloudPass(Stopwatch &watch)
{
    // A new folder and a new copy of the database for each pass, so no pass finds the other
    // device's rows already merged.
    MemoryDrive drive;
    drive.files[QStringLiteral("o1")] = {kOther, otherSnapshot()};
    Device device("cloud-pass", drive);
    QElapsedTimer beat;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    // Each tick measures the time since the one before. An idle loop gives about 1 ms; work that
    // holds the loop for 30 ms delays the next tick and is read as about 30.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(beat.nsecsElapsed()) / 1e6);
        beat.restart();
    });
    watch.start();
    beat.start();
    ticker.start();
    const std::optional<QString> message = await(device.cloud->syncNow());
    ticker.stop();
    watch.stop();
    // A message means failure. qFatal ends the program, so a failed pass is never reported as a
    // time.
    if (message)
        qFatal("the pass failed: %s", qPrintable(*message));
    g_longestStallMs = std::max(g_longestStallMs, longest);
    g_applied = device.settings.get(SettingKeys::cloudApplied).value_or(0);
}

// gzip of this device's rows and of the other's, and the other's rows
// written as they came: no look-up, no comparison, no engine.
void gzipAndUpsert(Stopwatch &watch)
{
    MemoryDrive drive;
    // On the heap so that it can be destroyed before the raw connection opens the same file. The
    // rows and the path are taken first, as the folder name goes with the device.
    auto device = std::make_unique<Device>("cloud-raw", drive);
    const RowSet own = await(SyncEngine(device->store, device->settings).rowsSince(0));
    const QString path = QDir(device->folder).filePath(QStringLiteral("quenby.db"));
    await(device->store.close());
    device.reset();
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // In WAL mode with synchronous FULL, SQLite flushes the log at each commit, so the baseline
    // pays for a durable write as well.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    watch.start();
    const QByteArray packed = CloudSnapshot::gzip(own.toJson());
    const CloudSnapshot other = CloudSnapshot::read(otherSnapshot());
    // One transaction for all tables; otherwise each row would be a commit with a flush of its
    // own.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    qint64 seq = 0;
    for (const RowSet::Table &table : other.rows.tables()) {
        // The first row fixes the columns and their order for the whole table, so a table here
        // must have at least one row.
        QStringList columns = table.rows.first().keys();
        // With the columns id and title this gives (id,title, sq, src) and 2 + 2 = 4 question
        // marks.
        const QString sql = QStringLiteral("INSERT OR REPLACE INTO \"%1\" (%2, sq, src) VALUES (%3)")
                                .arg(table.name, columns.join(QLatin1Char(',')),
                                     QStringList(columns.size() + 2, QStringLiteral("?")).join(QLatin1Char(',')));
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        for (const Row &row : table.rows) {
            // SQLite numbers parameters from 1: two columns take 1 and 2, sq takes 3 and src 4.
            int at = 1;
            for (const QString &column : columns)
                bindValue(stmt, at++, row.value(column));
            sqlite3_bind_int64(stmt, at++, ++seq);
            sqlite3_bind_text(stmt, at, "cloud:other", -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            // Makes the statement ready for the next row. The old bindings stay until the next
            // round overwrites them.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Stopped after COMMIT, so the flush is counted and closing the database is not.
    watch.stop();
    sqlite3_close(db);
    if (packed.isEmpty())
        qFatal("nothing was packed");
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    // Builds the template and the snapshot before anything is timed. gzipAndUpsert asks for the
    // snapshot while its watch runs, so a first call there would count the making of it.
    otherSnapshot();
    BenchSupport::PairedRuns runs;
    // Three pairs, with processor time shown too. The baseline goes first in the first and third
    // pair.
    runs.add("CloudPassTenYears", "GzipRawUpsertTenYears", cloudPass, gzipAndUpsert, 3, true);
    const int result = BenchSupport::runPaired(argc, argv, runs);
    std::printf("goal: the pass within 3x of the baseline\n");
    std::printf("rows merged by a pass: %lld\n", static_cast<long long>(g_applied));
    std::printf("longest event-loop stall during a pass: %.1f ms (goal <= 50 ms)\n", g_longestStallMs);
    return result;
}
