// A bare Qt Widgets window, the baseline of the screen benchmark: the same
// meter as the app's run and nothing else, in a program of its own that
// loads Qt Widgets alone. It reports the longest UI-thread gap from its start
// to its first frame, its memory at rest and what wakes it while idle.
//
//   bench_bare_window [--rest-ms n] [--idle-ms n]
#include "screen_meter.h"

#include <QWidget>

#include <cstdio>

using namespace zelmo;
using namespace zelmo::ScreenMeter;

namespace {

QCoro::Task<int> stayIdle(TickMeter &meter, int restMs, int idleMs)
{
    const auto shown = [] { return !MeteredApplication::instance()->frames().empty(); };
    if (!co_await tickUntil(meter, shown, 60000)) {
        std::fprintf(stderr, "the window did not show within a minute\n");
        co_return 3;
    }
    const Frame first = MeteredApplication::instance()->frames().front();
    say(QStringLiteral("start_gap_ms"), meter.longestMs());
    say(QStringLiteral("first_tick_ms"), meter.firstTickMs());
    say(QStringLiteral("shown_ms"), double(first.endNs - spawnedNs()) / 1e6);
    co_await rest(meter, QStringLiteral("rest"), restMs);
    co_await idle(meter, idleMs);
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    MeteredApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    TickMeter meter;
    meter.beginSpan(spawnedNs());
    note(QStringLiteral("platform %1").arg(QGuiApplication::platformName()));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setGeometry(10, 10, 1280, 720);
    runToExit(stayIdle(meter, intArgument(args, QStringLiteral("--rest-ms"), 3000),
                       intArgument(args, QStringLiteral("--idle-ms"), 60000)));
    window.show();
    window.activateWindow();
    return application.exec();
}
