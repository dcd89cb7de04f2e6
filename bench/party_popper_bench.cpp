// One frame of the party popper at 1280x720 in its large form (170 papers,
// 14 streamers) and one frame of a celebration burst, each painted into a
// QImage, against a plain fillRect of the same image in the same run. The
// goal is 4 ms or less per frame (a quarter of a 60 Hz frame); the printed
// frame times say how far from it the paint is.
#include "bench_support.h"
#include "widgets/burst_painter.h"
#include "widgets/confetti.h"
#include "widgets/popper_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

using namespace zelmo;

namespace {

const QList<QColor> &colors()
{
    // The light theme's party colours.
    static const QList<QColor> list{QColor(0xFF3B30), QColor(0xFF9500), QColor(0xFFCC00), QColor(0x34C759),
                                    QColor(0x007AFF), QColor(0xAF52DE), QColor(0xFF2D55)};
    return list;
}

struct Canvas {
    QImage image{1280, 720, QImage::Format_ARGB32_Premultiplied};
    Canvas() { image.fill(Qt::white); }
};

// Frames of the busiest moments: the blast and every piece in the air (0.3 s
// after the pop), the confetti spread over the window (1 s after it), and
// the fade, where every piece is translucent.
BenchSupport::Side popperFrame(qreal seconds)
{
    return [seconds](BenchSupport::Stopwatch &watch) {
        static Canvas canvas;
        static QRandomGenerator random(2024);
        static const Confetti confetti(true, colors(), random);
        canvas.image.fill(Qt::white);
        watch.start();
        QPainter painter(&canvas.image);
        PopperPainter::paint(painter, {canvas.image.size(), seconds / PopperPainter::seconds, 0}, confetti, colors());
        painter.end();
        watch.stop();
    };
}

BenchSupport::Side burstFrame(qreal t)
{
    return [t](BenchSupport::Stopwatch &watch) {
        static Canvas canvas;
        static QRandomGenerator random(7);
        static const QList<BurstPainter::Particle> particles = BurstPainter::particles(34, colors(), random);
        canvas.image.fill(Qt::white);
        watch.start();
        QPainter painter(&canvas.image);
        BurstPainter::paint(painter, QPointF(640, 360), particles, t);
        painter.end();
        watch.stop();
    };
}

void plainFill(BenchSupport::Stopwatch &watch)
{
    static Canvas canvas;
    watch.start();
    QPainter painter(&canvas.image);
    painter.fillRect(canvas.image.rect(), QColor(0xF2F2F7));
    painter.end();
    watch.stop();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchSupport::PairedRuns runs;
    runs.add("PopperFrameLarge0.5s", "FillRect1280x720", popperFrame(0.5), plainFill, 400);
    runs.add("PopperFrameLarge1.2s", "FillRect1280x720", popperFrame(1.2), plainFill, 400);
    runs.add("PopperFrameLarge2.6s", "FillRect1280x720", popperFrame(2.6), plainFill, 400);
    runs.add("BurstFrame34", "FillRect1280x720", burstFrame(0.3), plainFill, 400);
    const int rc = BenchSupport::runPaired(argc, argv, runs);
    std::printf("\nGoal: a popper or burst frame (the benchmark's Time) of 4 ms or less.\n");
    return rc;
}
