// The app as the host starts it (src/host/main.cpp: the same arguments,
// names, window and AppMain), with the screen benchmark's meter as its
// application object and its scripted user: the program whose figures
// bench_startup prints. It runs on the data folder of the environment's
// XDG_DATA_HOME, made beforehand by the driver.
//
//   bench_screen_app [--rest-ms n] [--idle-ms n] [--notches n] [--settle-ms n] [--quiet-ms n]
//                    [--gaps] [--shots folder]
#include "app_services.h"
#include "core/drain_events.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "host_arguments.h"
#include "host_version.h"
#include "main.h"
#include "screen_meter.h"
#include "screen_user.h"
#include "signal_quit.h"
#include "startup.h"
#include "widgets/app_opening.h"

#include <QMainWindow>

using namespace zelmo;
using namespace zelmo::ScreenMeter;

namespace {

// How far start-up has come, from what it has made and loaded so far.
QString phaseOf(AppMain &app)
{
    Startup *startup = app.startup();
    if (!startup)
        return QStringLiteral("before start-up");
    const AppServices &s = startup->services();
    AppOpening *opening = startup->opening();
    if (opening && opening->app())
        return opening->isOver() ? QStringLiteral("home shell") : QStringLiteral("root view in the opening");
    if (!s.data)
        return QStringLiteral("settings and opening");
    if (!s.habits)
        return QStringLiteral("data store loading");
    if (s.habits->habits().isEmpty())
        return QStringLiteral("habits loading");
    if (s.money->expenses().isEmpty())
        return QStringLiteral("money loading");
    if (s.journal->entries().isEmpty())
        return QStringLiteral("journal loading");
    return s.biometric ? QStringLiteral("root view") : QStringLiteral("services after the loads");
}

UserOptions optionsFrom(const QStringList &args)
{
    UserOptions o;
    o.restMs = intArgument(args, QStringLiteral("--rest-ms"), o.restMs);
    o.idleMs = intArgument(args, QStringLiteral("--idle-ms"), o.idleMs);
    o.notches = intArgument(args, QStringLiteral("--notches"), o.notches);
    o.settleMs = intArgument(args, QStringLiteral("--settle-ms"), o.settleMs);
    o.quietMs = intArgument(args, QStringLiteral("--quiet-ms"), o.quietMs);
    o.listGaps = args.contains(QStringLiteral("--gaps"));
    const qsizetype shots = args.indexOf(QStringLiteral("--shots"));
    if (shots >= 0)
        o.shots = args.value(shots + 1);
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    const UserOptions options = optionsFrom(collectArguments(argc, argv));
    MeteredApplication application(argc, argv);
    TickMeter meter;
    QCoreApplication::setOrganizationName(QStringLiteral(ZELMO_HOST_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZELMO_HOST_PRODUCT));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELMO_HOST_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral(ZELMO_HOST_DISPLAY_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELMO_HOST_PRODUCT));
    application.setProperty("zelmo.build", ZELMO_HOST_BUILD);
    note(QStringLiteral("platform %1").arg(QGuiApplication::platformName()));

    const HostInfo host{QStringLiteral(ZELMO_HOST_COMPANY), QStringLiteral(ZELMO_HOST_PRODUCT),
                        QStringLiteral(ZELMO_HOST_DISPLAY_NAME), QStringLiteral(ZELMO_HOST_VERSION), ZELMO_HOST_BUILD};
    SignalQuit signalQuit;
    int code = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral(ZELMO_HOST_DISPLAY_NAME));
        window.setGeometry(10, 10, 1280, 720);
        // The benchmark's options are not the app's.
        AppMain app(host, {});
        meter.beginSpan(spawnedNs(), [&app] { return phaseOf(app); });
        UserRun run{app, window, meter, options, {}};
        runToExit(useTheApp(run));
        if (!app.start(&window))
            return 2;
        code = application.exec();
        app.shutdown();
    }
    drainEvents();
    return code;
}
