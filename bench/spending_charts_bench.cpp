// One frame of the money charts at 1280 px wide, painted into a QImage, each
// against a plain fillRect of the same image in the same run. A frame of the
// bars is the grid's kept layer laid down plus the bars of a month (31) or a
// year (12) part of the way in; a frame of the ring is its six parts mid-sweep
// with their labels popping, at the money page's 190 px and filling 1280 px.
// The grid drawn afresh (its labels laid out) is timed too: it happens only
// when the buckets or the look change. The goal is 4 ms or less per frame.
#include "bench_support.h"
#include "widgets/bar_grid_painter.h"
#include "widgets/bars_painter.h"
#include "widgets/ring_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

using namespace zelmo;

namespace {

constexpr int chartWidth = 1280;
constexpr int chartHeight = 200;

SpendingBuckets buckets(int count)
{
    SpendingBuckets list;
    for (int i = 0; i < count; ++i)
        list.append({QString::number(i + 1), double((i * 733) % 2900 + 180)});
    return list;
}

BarGridPainter grid(int count)
{
    BarGridPainter painter;
    painter.buckets = buckets(count);
    painter.lineColour = QColor(0x3C, 0x3C, 0x43, 0x4A);
    painter.labelStyle.family = QStringLiteral("Inter");
    painter.labelStyle.size = 10;
    painter.labelStyle.color = QColor(0x3C, 0x3C, 0x43, 0x99);
    return painter;
}

struct Canvas {
    QImage image;
    explicit Canvas(QSize size) : image(size, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::white); }
};

BenchSupport::Side barsFrame(int count, qreal progress, bool picked)
{
    return [count, progress, picked](BenchSupport::Stopwatch &watch) {
        static Canvas canvas(QSize(chartWidth, chartHeight));
        // The grid's layer, kept between frames as the chart keeps it.
        QImage layer(canvas.image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            grid(count).paint(painter, QSizeF(layer.size()));
        }
        BarsPainter bars;
        bars.buckets = buckets(count);
        bars.colour = QColor(0x007AFF);
        bars.progress = progress;
        if (picked)
            bars.selected = count / 2;
        canvas.image.fill(Qt::white);
        watch.start();
        QPainter painter(&canvas.image);
        painter.drawImage(0, 0, layer);
        bars.paint(painter, QSizeF(canvas.image.size()));
        painter.end();
        watch.stop();
    };
}

void gridDraw(BenchSupport::Stopwatch &watch)
{
    static Canvas canvas(QSize(chartWidth, chartHeight));
    const BarGridPainter painter = grid(31);
    canvas.image.fill(Qt::transparent);
    watch.start();
    QPainter on(&canvas.image);
    painter.paint(on, QSizeF(canvas.image.size()));
    on.end();
    watch.stop();
}

BenchSupport::Side ringFrame(int size, qreal progress)
{
    return [size, progress](BenchSupport::Stopwatch &watch) {
        static Canvas canvas190(QSize(190, 190));
        static Canvas canvas1280(QSize(chartWidth, chartWidth));
        Canvas &canvas = size == 190 ? canvas190 : canvas1280;
        static const RingPainter parts({{14200, QColor(0x007AFF), QStringLiteral("41%")},
                                        {8300, QColor(0xFF9500), QStringLiteral("24%")},
                                        {5900, QColor(0xFF2D55), QStringLiteral("17%")},
                                        {3400, QColor(0x34C759), QStringLiteral("10%")},
                                        {1700, QColor(0xAF52DE), QString()},
                                        {1100, QColor(0xA2845E), QString()}});
        RingPainter ring = parts;
        ring.progress = progress;
        canvas.image.fill(Qt::white);
        watch.start();
        QPainter painter(&canvas.image);
        ring.paint(painter, QSizeF(canvas.image.size()));
        painter.end();
        watch.stop();
    };
}

BenchSupport::Side plainFill(QSize size)
{
    return [size](BenchSupport::Stopwatch &watch) {
        static Canvas small(QSize(190, 190));
        static Canvas chart(QSize(chartWidth, chartHeight));
        static Canvas square(QSize(chartWidth, chartWidth));
        Canvas &canvas = size.width() == 190 ? small : size.height() == chartHeight ? chart : square;
        watch.start();
        QPainter painter(&canvas.image);
        painter.fillRect(canvas.image.rect(), QColor(0xF2F2F7));
        painter.end();
        watch.stop();
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSize chart(chartWidth, chartHeight);
    BenchSupport::PairedRuns runs;
    runs.add("BarsFrame31At0.6", "FillRect1280x200", barsFrame(31, 0.6, false), plainFill(chart), 400);
    runs.add("BarsFrame12At0.6", "FillRect1280x200", barsFrame(12, 0.6, false), plainFill(chart), 400);
    runs.add("BarsFrame31Picked", "FillRect1280x200", barsFrame(31, 1, true), plainFill(chart), 400);
    runs.add("BarsGridDrawn31", "FillRect1280x200", gridDraw, plainFill(chart), 400);
    runs.add("RingFrame190At0.6", "FillRect190x190", ringFrame(190, 0.6), plainFill(QSize(190, 190)), 400);
    runs.add("RingFrame1280At0.6", "FillRect1280x1280", ringFrame(chartWidth, 0.6),
             plainFill(QSize(chartWidth, chartWidth)), 200);
    const int rc = BenchSupport::runPaired(argc, argv, runs);
    std::printf("\nGoal: a bars or ring frame (the benchmark's Time) of 4 ms or less.\n");
    return rc;
}
