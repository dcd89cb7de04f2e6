#include "main.h"

#include "core/drain_events.h"
#include "core/local_time.h"
#include "host_arguments.h"
#include "host_version.h"
#include "signal_quit.h"

#include <QApplication>
#include <QMainWindow>

using namespace zelmo;

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    // Before Qt takes out the options it knows ("-session x", "-style s"):
    // the app gets every argument as it was given.
    const QStringList arguments = collectArguments(argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(ZELMO_HOST_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZELMO_HOST_PRODUCT));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELMO_HOST_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral(ZELMO_HOST_DISPLAY_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELMO_HOST_PRODUCT));
    // The settings page's version line reads it.
    application.setProperty("zelmo.build", ZELMO_HOST_BUILD);

    const HostInfo host{QStringLiteral(ZELMO_HOST_COMPANY), QStringLiteral(ZELMO_HOST_PRODUCT),
                        QStringLiteral(ZELMO_HOST_DISPLAY_NAME), QStringLiteral(ZELMO_HOST_VERSION), ZELMO_HOST_BUILD};

    SignalQuit signalQuit;
    int code = 0;
    {
        // Hidden until the app decides: a start hidden in the tray never
        // shows it at all. Qt scales logical pixels for the monitor itself.
        QMainWindow window;
        window.setWindowTitle(QStringLiteral(ZELMO_HOST_DISPLAY_NAME));
        window.setGeometry(10, 10, 1280, 720);
        AppMain app(host, arguments);
        if (!app.start(&window))
            return 0;
        code = application.exec();
        app.shutdown();
        if (code == 0)
            code = app.exitCode();
    }
    // The window's overlays and the data's last jobs complete their awaiters
    // from the event loop, which has stopped.
    drainEvents();
    return code;
}
