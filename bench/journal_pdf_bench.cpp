// The journal's PDF export at two sizes, side by side in one run: 50 entries
// with 5 photos (the baseline) and 5,000 entries with 500 photos of 12
// megapixels, a hundred times the content. The time should grow about a
// hundredfold (linear in the content); the memory the export takes above
// the program's resting size (the peak resident size, reset before each
// run through /proc/self/clear_refs) should stay flat, under 200 MB, as
// pages are written as they are laid out and photos decoded one at a time
// at print size.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_journal_pdf

#include "data/journal_entry.h"
#include "journal/journal_pdf.h"
#include "journal/journal_pdf_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

using namespace zelmo;

namespace {

constexpr int kPhotoFiles = 5;

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    double fileMb = 0;
};

std::map<int, Figures> &figures()
{
    static std::map<int, Figures> byEntries;
    return byEntries;
}

// VmRSS or VmHWM of this process, in MB.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak from here on is what the next run adds.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Photos of 4000 by 3000 pixels with enough detail to make JPEG files of
// a camera's weight, made once for both runs.
const QStringList &photos()
{
    static QTemporaryDir dir;
    static QStringList paths;
    if (!paths.isEmpty())
        return paths;
    QRandomGenerator random(7);
    for (int i = 0; i < kPhotoFiles; ++i) {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor::fromHsv(i * 60, 120, 230));
        sky.setColorAt(1, QColor::fromHsv(i * 60 + 30, 200, 90));
        painter.fillRect(image.rect(), sky);
        for (int k = 0; k < 3000; ++k) {
            painter.setPen(QColor::fromRgb(random.generate()));
            painter.drawLine(random.bounded(4000), random.bounded(3000), random.bounded(4000), random.bounded(3000));
        }
        painter.end();
        const QString path = QDir(dir.path()).filePath(QStringLiteral("photo%1.jpg").arg(i));
        image.save(path, "JPEG", 90);
        paths.append(path);
    }
    return paths;
}

JournalPdf::Input journal(int entries, int withPhoto, const QStringList &photoFiles)
{
    JournalPdf::Input input;
    input.author = QStringLiteral("Asha Rao");
    input.madeAt = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0));
    const int every = withPhoto > 0 ? entries / withPhoto : 0;
    for (int i = 0; i < entries; ++i) {
        auto entry = std::make_shared<JournalEntry>(QStringLiteral("e%1").arg(i));
        entry->date = start.addSecs(qint64(i) * 20 * 3600);
        entry->title = QStringLiteral("Day %1").arg(i);
        entry->mood = i % 6;
        entry->place = i % 3 == 0 ? QStringLiteral("Pune") : QString();
        entry->tags = {QStringLiteral("daily")};
        entry->body = QStringLiteral("## Morning\nA walk by the river and **coffee** with Mira.\n- read\n- wrote\n"
                                     "> Slow days are good days.\nThe evening was quiet; the street lights came on "
                                     "one by one while the rain held off.");
        QStringList files;
        if (every > 0 && i % every == 0) {
            entry->media.append(JournalMedia(QStringLiteral("p%1").arg(i), QStringLiteral("photo"),
                                             QStringLiteral("photo%1.jpg").arg(i)));
            files.append(photoFiles[(i / every) % photoFiles.size()]);
        }
        input.entries.append({entry, files});
    }
    return input;
}

void export_(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const int withPhoto = int(state.range(1));
    QTemporaryDir dir;
    const JournalPdf::Input input = journal(entries, withPhoto, photos());
    JournalPdfFonts::family();
    const QString path = QDir(dir.path()).filePath(QStringLiteral("journal.pdf"));
    for (auto _ : state) {
        const double resting = statusMb("VmRSS:");
        resetPeak();
        const auto began = std::chrono::steady_clock::now();
        JournalPdf::write(path, input);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        Figures &f = figures()[entries];
        f.seconds = seconds;
        f.peakMb = statusMb("VmHWM:") - resting;
        f.fileMb = double(QFile(path).size()) / (1024.0 * 1024.0);
        state.counters["peak_MB_above_rest"] = f.peakMb;
        state.counters["file_MB"] = f.fileMb;
        state.counters["ms_per_entry"] = 1000.0 * seconds / entries;
        state.counters["photo_MB"] = double(QFile(photos().first()).size()) / (1024.0 * 1024.0);
    }
}

BENCHMARK(export_)
    ->Name("JournalPdf/entries:photos")
    ->Args({50, 5})
    ->Args({5000, 500})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto small = figures().find(50);
    const auto large = figures().find(5000);
    if (small != figures().end() && large != figures().end()) {
        std::printf("\n100x the content: %.1fx the time (%.2f s vs %.2f s), peak above rest %.0f MB vs %.0f MB "
                    "(goal < 200 MB), file %.1f MB vs %.1f MB\n",
                    large->second.seconds / small->second.seconds, large->second.seconds, small->second.seconds,
                    large->second.peakMb, small->second.peakMb, large->second.fileMb, small->second.fileMb);
    }
    return 0;
}
