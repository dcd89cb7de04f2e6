// Device sync's row engine against raw SQLite doing the same writes and
// reads, and its cipher against bare OpenSSL calls, in the same run.
#include "bench_support.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/tables.h"
#include "data/task.h"
#include "services/settings_service.h"
#include "sqlite_bind.h"
#include "sync/replay_guard.h"
#include "sync/sync_cipher.h"
#include "sync/sync_engine.h"

#include <QCoreApplication>
#include <QDir>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

// These sizes are written out again in the run names in main() and in the comment on merged(), so
// a change here has to reach those too.
constexpr int kRows = 100000;
constexpr int kMessages = 10000;
constexpr int kMessageBytes = 16 * 1024;

// Tasks as a phone sends them: every column but the local-only one, with
// its time and deletion mark.
const RowSet &phoneRows()
{
    // Built on the first call and shared afterwards. The callers ask for it before their watch
    // starts, so building 100,000 rows stays out of the figures.
    static const RowSet rows = [] {
        RowSet out;
        for (int i = 0; i < kRows; ++i) {
            // Four hex digits is the least width, not a limit: 255 gives 00ff and 65536 gives
            // 10000, so ids stay distinct over the whole range.
            Task task(QStringLiteral("9a0c%1-5a0c-4d6e-9f3a-0c1d2e3f4a5b").arg(i, 4, 16, QLatin1Char('0')),
                      QStringLiteral("Buy groceries %1").arg(i));
            task.description = QStringLiteral("Milk, bread and something for the weekend");
            // Due times lie a minute apart, so row 1440 is due one day after row 0.
            task.due = QDateTime::fromMSecsSinceEpoch(1767225600000 + qint64(i) * 60000);
            task.tags = {QStringLiteral("home"), QStringLiteral("errands")};
            Row row = task.toMap();
            // The phone does not send this column; rawUpsert() adds it back as a zero.
            row.remove(QStringLiteral("notified"));
            row.insert(QStringLiteral("ts"), qint64(1767225600000) + i);
            row.insert(QStringLiteral("del"), qint64(0));
            out.append(Tables::tasks, std::move(row));
        }
        return out;
    }();
    return rows;
}

// A fresh data folder with the app's schema, the store and the engine over it.
struct Device {
    QString folder;
    SettingsService settings;
    DataStore store;
    // Declared after the store and the settings it is built from, so it is built last and
    // destroyed first.
    SyncEngine engine{store, settings};

    explicit Device(const char *name) : folder(freshFolder(name))
    {
        // Both are waited for here, so a Device is ready once constructed and its opening stays
        // outside the timings.
        await(settings.init(folder));
        await(store.init(folder));
    }
    QString dbPath() const { return QDir(folder).filePath(QStringLiteral("quenby.db")); }
};

// Owns one plain connection. It creates no tables: both users open a file whose schema a Device
// has already set up.
struct Raw {
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        // The journal mode stays with the database file, but synchronous holds only for the
        // connection that sets it. FULL makes a commit wait until the log has reached the disk.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    }
    // SQLite refuses to close a connection that still has open statements, so both raw sides
    // finalize theirs first.
    ~Raw() { sqlite3_close(db); }
};

// Each run merges into a new, empty device. Opening it and copying the shared rows come before the
// watch starts, and the copy is then moved into the engine.
void engineMerge(Stopwatch &watch)
{
    auto device = std::make_unique<Device>("merge");
    RowSet rows = phoneRows();
    watch.start();
    await(device->engine.applyRows(std::move(rows), 0, QStringLiteral("A1")));
    watch.stop();
}

// The same rows written as they came, with the change columns and the
// local-only column, in one transaction: no look-up, no check.
void rawUpsert(Stopwatch &watch)
{
    // This Device is made only for its schema and is dropped before Raw opens the file, so the
    // app's store is gone by the time of the writes.
    auto device = std::make_unique<Device>("merge");
    const QString path = device->dbPath();
    device.reset();
    Raw raw(path);
    const RowSet &rows = phoneRows();
    // The first row fixes the column list for the whole statement. The loop binds by position, so
    // every row must hold the same keys in the same order, which phoneRows() ensures by building
    // them all alike.
    const Row &first = rows.rows(Tables::tasks).first();
    QStringList columns = first.keys();
    // Bound last and in this order: after n row columns, sq is parameter n + 1, src n + 2 and
    // notified n + 3.
    columns << QStringLiteral("sq") << QStringLiteral("src") << QStringLiteral("notified");
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO tasks (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')),
                                 QStringList(columns.size(), QStringLiteral("?")).join(','));
    // Bound with SQLITE_STATIC, which makes no copy, so it has to outlive the last step.
    const QByteArray from = "A1";
    watch.start();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw.db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    // Takes the write lock at once. One transaction means one commit for all the rows instead of
    // one for each.
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    qint64 seq = 0;
    for (const Row &row : rows.rows(Tables::tasks)) {
        int at = 1;
        for (const Row::Entry &entry : row)
            bindValue(stmt, at++, entry.second);
        sqlite3_bind_int64(stmt, at++, ++seq);
        sqlite3_bind_text(stmt, at++, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, at, 0);
        sqlite3_step(stmt);
        // Rewinds the statement for the next row. Old bindings survive a reset, but the next pass
        // sets every one again.
        sqlite3_reset(stmt);
    }
    // Inside the timing, because the commit is where the wait for the disk falls.
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    watch.stop();
}

// One device holding the 100,000 rows merged, for both reading sides.
Device &merged()
{
    // Filled on first use, which both reading sides reach before starting their watch.
    static std::unique_ptr<Device> device = [] {
        auto made = std::make_unique<Device>("read");
        await(made->engine.applyRows(phoneRows(), 0, QStringLiteral("A1")));
        return made;
    }();
    return *device;
}

void engineRowsSince(Stopwatch &watch)
{
    Device &device = merged();
    watch.start();
    // The merged rows came from A1, so asking on behalf of B2 from 0 has to give back all of them;
    // the count below stops the run if it does not.
    const RowSet rows = await(device.engine.rowsSince(0, QStringLiteral("B2")));
    watch.stop();
    if (rows.rowCount() != kRows)
        qFatal("rowsSince read %lld rows", qlonglong(rows.rowCount()));
}

// The same query for the columns that travel, each read into a value of
// its kind.
void rawSelect(Stopwatch &watch)
{
    // Kept open like the store's connection, so both read from a warm cache.
    static Raw raw(merged().dbPath());
    static const QByteArray sql = QStringLiteral("SELECT %1 FROM tasks WHERE sq > ? AND src != ?")
                                      .arg(phoneRows().rows(Tables::tasks).first().keys().join(QLatin1Char(',')))
                                      .toUtf8();
    // Declared outside the timed part, so freeing the values is not counted.
    QList<QVariantList> rows;
    watch.start();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw.db, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, 0);
    sqlite3_bind_text(stmt, 2, "B2", 2, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int count = sqlite3_column_count(stmt);
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            // SQLite types each value, not the column, so the kind is looked up per cell. NULL,
            // and a blob too, becomes an invalid QVariant, which keeps later columns in place.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row << QVariant(qint64(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                                  sqlite3_column_bytes(stmt, i)));
                break;
            default:
                row << QVariant();
            }
        }
        rows << std::move(row);
    }
    sqlite3_finalize(stmt);
    watch.stop();
}

QByteArray message()
{
    QByteArray out(kMessageBytes, Qt::Uninitialized);
    // 31 is odd, so the bytes run through all 256 values before they repeat. Both cipher sides get
    // the same message.
    for (int i = 0; i < kMessageBytes; ++i)
        out[i] = char(i * 31);
    return out;
}

// Both ends as the app has them: each with its replay guard on disk.
void cipherSealOpen(Stopwatch &watch)
{
    const QString folder = freshFolder("cipher");
    ReplayGuard sent(QDir(folder).filePath(QStringLiteral("a")));
    ReplayGuard received(QDir(folder).filePath(QStringLiteral("b")));
    sent.load();
    received.load();
    // 32 bytes, the key length AES-256 takes, and the same key as in rawEvp().
    const QByteArray key(32, 'k');
    const SyncCipher phone(key, &sent);
    const SyncCipher ours(key, &received);
    const QByteArray plain = message();
    watch.start();
    for (int i = 0; i < kMessages; ++i) {
        const std::optional<QByteArray> opened = ours.decrypt(phone.encrypt(plain));
        if (!opened || opened->size() != plain.size())
            qFatal("a message did not open");
    }
    // Flushed before the watch stops, so the guards' own cost counts in this side's time.
    sent.flush();
    received.flush();
    watch.stop();
}

// The bare calls: a nonce, seal, and open with the tag checked.
void rawEvp(Stopwatch &watch)
{
    const QByteArray key(32, 'k');
    const QByteArray plain = message();
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    watch.start();
    for (int i = 0; i < kMessages; ++i) {
        // 28 is a 12-byte nonce in front and a 16-byte tag behind. For 16384 bytes of text the
        // sealed text starts at 12, the tag at 16396, and the whole is 16412 long.
        QByteArray sealed(28 + plain.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(sealed.data());
        // GCM must not see the same nonce twice under one key, so each message draws its own.
        RAND_bytes(out, 12);
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int length = 0;
        // The nonce is read from the front of the output. Twelve bytes is GCM's default length, so
        // no call is needed to set it.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k, out);
        EVP_EncryptUpdate(ctx, out + 12, &length, reinterpret_cast<const unsigned char *>(plain.constData()),
                          int(plain.size()));
        // Adds no bytes in GCM, but it completes the tag, so it has to come before the tag is
        // fetched.
        EVP_EncryptFinal_ex(ctx, out + 12 + length, &length);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out + 12 + plain.size());
        EVP_CIPHER_CTX_free(ctx);

        QByteArray opened(plain.size(), Qt::Uninitialized);
        ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k, out);
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(opened.data()), &length, out + 12, int(plain.size()));
        // The expected tag must be in place before the final call, which compares it. Until that
        // call returns 1 the opened bytes are unverified.
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, out + 12 + plain.size());
        const int ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(opened.data()) + length, &length);
        EVP_CIPHER_CTX_free(ctx);
        if (ok != 1)
            qFatal("a message did not open");
    }
    watch.stop();
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    BenchSupport::PairedRuns runs;
    // In each pair the app's side comes first and the bare calls it is measured against second.
    runs.add("EngineApplyRows100k", "RawUpsert100k", engineMerge, rawUpsert, 7, true);
    runs.add("EngineRowsSince100k", "RawSelect100k", engineRowsSince, rawSelect, 11);
    runs.add("CipherSealOpen10k16KiB", "RawEvp10k16KiB", cipherSealOpen, rawEvp, 15);
    return BenchSupport::runPaired(argc, argv, runs);
}
