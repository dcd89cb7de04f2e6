// The journal's tiles of 50 photos of 12 megapixels against 50 of 0.3
// megapixels, and each beside a plain QImageReader decode of the same files
// at the same scaled size on the UI thread; then how long the UI thread
// goes without turning its event loop while the tiles decode, beside the
// plain decode of one file after another with the loop turning between
// them.
#include "bench_support.h"
#include "core/diag.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "journal/media_thumb.h"
#include "journal/thumb_decode.h"
#include "ui_load.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;

constexpr int photos = 50;
constexpr int tileEdge = 96;

// A photo-like picture: soft gradients under a few hundred discs, so the
// JPEG holds detail to decode rather than flat colour.
QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 180, 120));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256), 160));
        const int r = 5 + random.bounded(std::max(6, size.width() / 30));
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), r, r);
    }
    return image;
}

// The photos of one size as attachments of a journal of their own.
struct Album {
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    DataStore data{clock};
    JournalStore journal{data};
    QList<JournalMedia> media;
    QStringList paths;

    Album(const char *name, QSize size)
    {
        const QString folder = freshFolder(name);
        await(data.init(folder));
        const QString source = QDir(folder).filePath(QStringLiteral("source.jpg"));
        photo(size).save(source, "JPEG", 88);
        for (int i = 0; i < photos; ++i) {
            media << await(journal.addMedia(source, QStringLiteral("photo"), QStringLiteral("photo%1.jpg").arg(i)));
            paths << journal.fileOf(media.last());
        }
    }
};

Album &album12() // 4000 by 3000
{
    static Album album("photos-12mp", {4000, 3000});
    return album;
}

Album &album03() // 640 by 480
{
    static Album album("photos-0.3mp", {640, 480});
    return album;
}

// Counts the tiles that finished decoding; says when all have.
class Loads : public QObject {
    Q_OBJECT
public:
    explicit Loads(int expected) : m_left(expected) {}
    void one()
    {
        if (--m_left == 0)
            Q_EMIT all();
    }
    bool done() const { return m_left <= 0; }

Q_SIGNALS:
    void all();

private:
    int m_left;
};

// The tiles of an album, made as the journal's cards make them; completes
// once every picture shows.
QCoro::Task<> showTiles(Album *album)
{
    QWidget holder;
    Loads loads(int(album->media.size()));
    for (const JournalMedia &media : album->media) {
        auto *tile = new MediaThumb(album->journal, media, tileEdge, {}, &holder);
        // A decode done before the tile was made has nothing left to say.
        if (tile->shows() == MediaThumb::Shows::Loading)
            QObject::connect(tile, &MediaThumb::loaded, &loads, &Loads::one);
        else
            loads.one();
    }
    if (!loads.done())
        co_await qCoro(&loads, &Loads::all);
}

QImage plainDecode(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    const int width = ThumbDecode::widthFor(tileEdge);
    reader.setScaledSize(QSize(width, int(std::lround(qreal(size.height()) * width / size.width()))));
    return reader.read();
}

// One file after another on the UI thread, the event loop turning between.
QCoro::Task<> plainDecodes(Album *album)
{
    for (const QString &path : album->paths) {
        benchmark::DoNotOptimize(plainDecode(path));
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
}

BenchSupport::Side tilesOf(Album &(*album)())
{
    return [album](BenchSupport::Stopwatch &watch) {
        Album &a = album();
        watch.start();
        await(showTiles(&a));
        watch.stop();
    };
}

BenchSupport::Side plainOf(Album &(*album)())
{
    return [album](BenchSupport::Stopwatch &watch) {
        Album &a = album();
        watch.start();
        for (const QString &path : a.paths)
            benchmark::DoNotOptimize(plainDecode(path));
        watch.stop();
    };
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    album12();
    album03();
    benchmark::Initialize(&argc, argv);
    BenchSupport::PairedRuns runs;
    runs.add("Tiles50x12MP", "Tiles50x0.3MP", tilesOf(album12), tilesOf(album03), 10, true);
    runs.add("Tiles50x12MP", "PlainReader50x12MP", tilesOf(album12), plainOf(album12), 10, true);
    runs.add("Tiles50x0.3MP", "PlainReader50x0.3MP", tilesOf(album03), plainOf(album03), 10, true);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nThe tiles decode on Qt's thread pool: their total is wall time; the plain reader decodes on the "
                "UI thread.\n");
    runs.print();
    std::printf("\nThe UI thread's longest gap must stay under 16 ms while the tiles decode.\n");
    BenchSupport::printUiLoads(
        "50 tiles of 12 MP", "Tiles50x12MP", [] { return showTiles(&album12()); }, "PlainReader50x12MP",
        [] { return plainDecodes(&album12()); }, 5);
    BenchSupport::printUiLoads(
        "50 tiles of 0.3 MP", "Tiles50x0.3MP", [] { return showTiles(&album03()); }, "PlainReader50x0.3MP",
        [] { return plainDecodes(&album03()); }, 5);
    return 0;
}

#include "media_thumbs_bench.moc"
