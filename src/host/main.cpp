#include "host_arguments.h"
#include "host_version.h"
#include "signal_quit.h"

#include "main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(ZELMO_HOST_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZELMO_HOST_PRODUCT));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELMO_HOST_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral(ZELMO_HOST_DISPLAY_NAME));

    const HostInfo host{QStringLiteral(ZELMO_HOST_COMPANY), QStringLiteral(ZELMO_HOST_PRODUCT),
                        QStringLiteral(ZELMO_HOST_DISPLAY_NAME), QStringLiteral(ZELMO_HOST_VERSION),
                        ZELMO_HOST_BUILD};
    const QStringList arguments = collectArguments(argc, argv);

    SignalQuit signalQuit;
    AppMain app(host, arguments);
    if (!app.start())
        return 0;
    const int code = application.exec();
    app.shutdown();
    return code;
}
