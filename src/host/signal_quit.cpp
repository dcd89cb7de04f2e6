/*
 * Carries a signal from its handler into the event loop over a socket pair: onSignal() writes to
 * the first end, and the notifier on the second reads the byte and exits the loop with code 0.
 */
#include "signal_quit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace zelmo {

namespace {

// Global because a signal handler receives no object; the ends are therefore shared by the whole
// process.
int g_fds[2] = {-1, -1};

} // namespace

SignalQuit::SignalQuit(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        if (::read(g_fds[1], &byte, 1) > 0)
            QCoreApplication::exit(0); // quit() would first ask the windows to close
    });
    // The handlers are installed only once the socket pair exists; if it could not be made, both
    // signals keep their previous handling.
    struct sigaction action {};
    action.sa_handler = &SignalQuit::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

SignalQuit::~SignalQuit()
{
    // The default handling returns before the sockets close, so no later signal makes the handler
    // write to a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void SignalQuit::onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}

} // namespace zelmo
