// Adding 1 GB of files to the vault (four files of 256 MB, as the files
// page adds them, one after the other) against `cp` of the same files into
// a folder on the same disk, pair by pair in one run; the caches are warm
// for both. Ours must reach at least 0.8 of cp's speed, so its time over
// cp's stays at or below 1.25. Then how much of the UI thread the adding
// takes: the longest gap of a 1 ms timer there, against a plain wait for the
// same time.
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "ui_load.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace zelmo;

namespace {

constexpr int kFiles = 4;
constexpr qint64 kFileBytes = 256LL * 1024 * 1024;

QStringList sources()
{
    static QStringList paths;
    if (!paths.isEmpty())
        return paths;
    const QString folder = BenchSupport::freshFolder("copy-sources");
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + 7) & 0xff);
    for (int f = 0; f < kFiles; ++f) {
        const QString path = QDir(folder).filePath(QStringLiteral("big%1.bin").arg(f));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (qint64 done = 0; done < kFileBytes; done += chunk.size())
            file.write(chunk);
        paths << path;
    }
    return paths;
}

DataStore &store()
{
    static ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    static std::unique_ptr<DataStore> data;
    if (!data) {
        data = std::make_unique<DataStore>(clock);
        BenchSupport::await(data->init(BenchSupport::freshFolder("copy-store")));
    }
    return *data;
}

QCoro::Task<> addOneByOne(DataStore &data, QStringList paths)
{
    for (const QString &path : paths) {
        QStringList one;
        one << path;
        co_await data.addFiles(std::move(one), QString());
    }
}

void removeAll(DataStore &data)
{
    const QList<VaultFilePtr> files = data.files();
    for (const VaultFilePtr &file : files)
        BenchSupport::await(data.deleteFile(file));
}

void ours(BenchSupport::Stopwatch &watch)
{
    DataStore &data = store();
    const QStringList paths = sources();
    watch.start();
    BenchSupport::await(addOneByOne(data, paths));
    watch.stop();
    removeAll(data);
}

void withCp(BenchSupport::Stopwatch &watch)
{
    const QStringList paths = sources();
    const QString target = BenchSupport::freshFolder("copy-cp");
    watch.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), paths + QStringList{target});
    cp.waitForFinished(-1);
    watch.stop();
    QDir(target).removeRecursively();
}

QCoro::Task<> waitFor(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sources();
    benchmark::Initialize(&argc, argv);
    BenchSupport::PairedRuns runs;
    runs.add("VaultAdd1GB", "cp1GB", ours, withCp, 5);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("Ours over cp must stay at or below 1.25 (at least 0.8 of cp's speed).\n");
    runs.print();
    auto adding = [] { return addOneByOne(store(), sources()); };
    auto waiting = [] { return waitFor(1500); };
    BenchSupport::printUiLoads("The UI thread while 1 GB is added", "VaultAdd1GB", adding, "wait1500ms", waiting, 2);
    removeAll(store());
    return 0;
}
