#include "core/manual_clock.h"
#include "core/wait_until.h"
#include "data/data_store.h"
#include "data/tables.h"
#include "services/settings_service.h"
#include "support/phone_sim.h"
#include "support/run_task.h"
#include "support/temp_store.h"
#include "sync/sync_hub.h"
#include "sync/sync_log.h"
#include "sync/sync_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The child: a fresh run of this program that serves as the computer until
// it is killed.
constexpr char kChildFolder[] = "ZELMO_SYNC_KILL_FOLDER";
const QString kPhoneId = QStringLiteral("5b4e28ba-2fa1-41d2-883f-0016d3cca427");
const QByteArray kKey(32, 'm');
constexpr int kPageRows = 250;

// The peer's change number kept in a file, as the service keeps it in its
// settings: written whole or not at all.
struct FileHost : SessionHost {
    QString path;
    qint64 since(const QString &) const override
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
    }
    void setSince(const QString &, qint64 number) override
    {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(number));
            file.commit();
        }
    }
    bool isFresh() const override { return false; }
};

QString portFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("port"));
}

qint64 phoneRowsIn(const QString &folder)
{
    TempStore store(folder);
    const qint64 count = store.query(QStringLiteral("SELECT COUNT(*) AS n FROM notes WHERE src=?"), {kPhoneId})
                             .value(0)
                             .value(QStringLiteral("n"))
                             .toLongLong();
    runTask(store.store->close());
    return count;
}

QJsonObject noteRow(int i)
{
    return {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), QStringLiteral("note %1").arg(i)},
            {QStringLiteral("body"), QStringLiteral("body")},
            {QStringLiteral("color"), 0},
            {QStringLiteral("pinned"), 0},
            {QStringLiteral("tags"), QString()},
            {QStringLiteral("created"), qint64(1767225600000) + i},
            {QStringLiteral("updated"), qint64(1767225600000) + i}};
}

} // namespace

// The computer killed with SIGKILL at any moment of a merge from the phone:
// pages are there whole or not at all, a change number once stored means
// every row up to it is there, and the next session resumes from it until
// everything arrived.
TEST(SyncKill, AKilledMergeLeavesWholePagesAndResumes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("computer"));
    PhoneSim phone({kPhoneId, QStringLiteral("phone"), kKey});
    for (int i = 0; i < 4 * kPageRows + 100; ++i)
        phone.edit(Tables::notes, noteRow(i));
    FileHost host;
    host.path = QDir(folder).filePath(QStringLiteral("since"));

    // In each group of four rounds an empty computer is killed three times,
    // then left to finish.
    constexpr int kRounds = 160;
    int killedMidway = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const bool last = round % 4 == 3;
        if (round % 4 == 0) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        // The phone goes on editing between the sessions.
        if (round % 10 == 5)
            phone.edit(Tables::notes, noteRow(10000 + round));
        QFile::remove(portFile(folder));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFolder), folder);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SyncKillChild.ServesUntilKilled")});
        ASSERT_TRUE(waitUntil([&] { return QFile(portFile(folder)).size() > 0; }, 20000));
        QFile port(portFile(folder));
        ASSERT_TRUE(port.open(QIODevice::ReadOnly));
        ASSERT_TRUE(phone.connectTo(quint16(port.readAll().toUInt())));
        if (last) {
            ASSERT_TRUE(waitUntil([&] { return host.since(kPhoneId) == phone.top(); }, 20000));
        } else {
            waitUntil([] { return false; }, int(QRandomGenerator::global()->bounded(1, 80)));
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        phone.disconnectNow();

        const qint64 stored = host.since(kPhoneId);
        const qint64 rows = phoneRowsIn(folder);
        // Whole pages of the first pull, or everything up to the number.
        EXPECT_TRUE(rows % kPageRows == 0 || rows >= 4 * kPageRows + 100) << rows;
        if (stored > 0) {
            EXPECT_GE(rows, 4 * kPageRows + 100);
        }
        if (stored == 0 && rows > 0 && rows < 4 * kPageRows)
            ++killedMidway;
        if (last) {
            EXPECT_EQ(rows, phone.rowCount());
            EXPECT_EQ(stored, phone.top());
        }
    }
    // The kills did land inside merges.
    EXPECT_GT(killedMidway, 0);
}

// Only as the child of the test above.
TEST(SyncKillChild, ServesUntilKilled)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by SyncKill.AKilledMergeLeavesWholePagesAndResumes";
    ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    SettingsService settings(clock);
    runTask(settings.init(folder));
    DataStore store(clock);
    runTask(store.init(folder));
    SyncEngine engine(store, settings);
    FileHost host;
    host.path = QDir(folder).filePath(QStringLiteral("since"));
    SyncLog log(clock);
    SyncHub hub(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("desk"), {engine, store, host, log});
    hub.setKeys([] { return QList<PeerKey>{{kPhoneId, QString::fromLatin1(kKey.toBase64())}}; });
    SyncServer server(QStringLiteral("desk"), {QHostAddress::LocalHost, 0, 0});
    QObject::connect(&server, &SyncServer::syncSocket, &hub, &SyncHub::accept);
    ASSERT_TRUE(server.start());
    QSaveFile port(portFile(folder));
    ASSERT_TRUE(port.open(QIODevice::WriteOnly));
    port.write(QByteArray::number(server.port()));
    ASSERT_TRUE(port.commit());
    waitUntil([] { return false; }, 60000);
}

} // namespace zelmo
