// The backup file of a large store: ten thousand tasks, two thousand notes
// and 500 MB of vault files. A backup is timed against copying the vault with
// `cp -r` and writing the same data.json; a restore against the same copy
// into a fresh folder, and against that copy flushed to the disk. Also
// prints how far the resident memory's peak rises over the idle process
// while each runs: the vault is streamed, never held.

#include "bench_support.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/zip_reader.h"
#include "data/data_store.h"
#include "data/vault_file.h"
#include "ten_years.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <fstream>
#include <string>

namespace zelmo {

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

constexpr qint64 kVaultBytes = 500LL * 1024 * 1024;

// A status field of this process in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    return -1;
}

// Starts the peak of resident memory afresh at what is resident now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The source store with its vault grown to 500 MB of bytes that do not
// compress, and the data.json a backup of it holds.
struct Source {
    QString folder = freshFolder("backup-source");
    DataStore store;
    QByteArray json;
    QString archive = freshFolder("backup-out") + QStringLiteral("/backup.zip");

    Source()
    {
        TenYears::Sizes sizes = TenYears::heavy();
        TenYears::make(folder, QDateTime(QDate(2026, 3, 14), QTime(9, 0)), sizes);
        await(store.init(folder));
        const qint64 each = kVaultBytes / store.files().size();
        QRandomGenerator random(7);
        QByteArray bytes(each, Qt::Uninitialized);
        for (const VaultFilePtr &file : store.files()) {
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            QFile out(file->path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                throw std::runtime_error("cannot grow a vault file");
        }
        await(store.exportBackup(archive, settings()));
        json = ZipReader(archive).read(QStringLiteral("data.json"), 1LL << 30);
    }

    static QJsonObject settings() { return {{QStringLiteral("name"), QStringLiteral("Asha")}}; }
};

// `cp -r` of the vault and the JSON written beside it: the bytes a backup
// or restore has to move at the least. A restore also makes its files
// durable before it commits (a power cut must not leave rows without their
// files); the flushed copy shows what that costs on this disk by itself.
void copy(Source &source, Stopwatch &watch, bool flushed)
{
    const QString target = freshFolder("baseline");
    watch.start();
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), source.store.vaultDir(), target + "/vault"});
    QFile out(target + QStringLiteral("/data.json"));
    out.open(QIODevice::WriteOnly);
    out.write(source.json);
    out.close();
    if (flushed)
        QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), target});
    watch.stop();
    QDir(target).removeRecursively();
}

void copyBaseline(Source &source, Stopwatch &watch)
{
    copy(source, watch, false);
}

void flushedCopyBaseline(Source &source, Stopwatch &watch)
{
    copy(source, watch, true);
}

void backup(Source &source, Stopwatch &watch)
{
    const QString path = freshFolder("backup-timed") + QStringLiteral("/backup.zip");
    watch.start();
    await(source.store.exportBackup(path, Source::settings()));
    watch.stop();
    QFile::remove(path);
}

void restore(Source &source, Stopwatch &watch)
{
    const QString folder = freshFolder("restore-target");
    {
        DataStore target;
        await(target.init(folder));
        watch.start();
        await(target.importBackup(source.archive));
        watch.stop();
        await(target.close());
    }
    QDir(folder).removeRecursively();
}

// Runs one side once and prints how far the peak rose over the idle process.
void printPeak(const char *what, Source &source, void (*side)(Source &, Stopwatch &))
{
    QCoreApplication::processEvents();
    resetPeak();
    const qint64 idle = statusKb("VmRSS");
    Stopwatch watch;
    side(source, watch);
    const qint64 peak = statusKb("VmHWM");
    std::printf("%-8s idle %6.1f MB, peak %6.1f MB, growth %6.1f MB (goal < 64 MB), %.2f s\n", what,
                double(idle) / 1024, double(peak) / 1024, double(peak - idle) / 1024, watch.seconds());
}

} // namespace

} // namespace zelmo

int main(int argc, char **argv)
{
    using namespace zelmo;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    Source source;
    std::printf("vault: %lld files, %.0f MB; data.json %.1f MB\n", qint64(source.store.files().size()),
                double(kVaultBytes) / (1 << 20), double(source.json.size()) / (1 << 20));
    printPeak("backup", source, backup);
    printPeak("restore", source, restore);

    BenchSupport::PairedRuns runs;
    runs.add(
        "Backup", "CopyVaultAndJson", [&source](Stopwatch &watch) { backup(source, watch); },
        [&source](Stopwatch &watch) { copyBaseline(source, watch); }, 5);
    runs.add(
        "Restore", "CopyVaultAndJson", [&source](Stopwatch &watch) { restore(source, watch); },
        [&source](Stopwatch &watch) { copyBaseline(source, watch); }, 5);
    runs.add(
        "Restore", "FlushedCopy", [&source](Stopwatch &watch) { restore(source, watch); },
        [&source](Stopwatch &watch) { flushedCopyBaseline(source, watch); }, 5);
    const int code = BenchSupport::runPaired(argc, argv, runs);
    std::printf("goals: backup <= 1.5x, restore <= 2x (of the copy without flushing)\n");
    return code;
}
