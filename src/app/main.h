#pragma once

#include "host_info.h"

#include <QStringList>

#include <memory>

class QMainWindow;
class QWidget;

namespace zelmo {

class SingleInstance;
class Startup;

// The app's entry: what the host starts in its window, inside its running
// application object, and releases when the event loop has ended.
class AppMain {
public:
    AppMain(const HostInfo &host, const QStringList &arguments);
    ~AppMain();

    // Starts the app in the window (made hidden by the host). Returns false
    // when another instance already runs on the same data; it has been
    // brought to the front and the host simply exits.
    bool start(QMainWindow *window);
    // Releases the screens, then the services (the database closes with the
    // data store); the host then releases the window.
    void shutdown();

    // 0, or 1 when start-up failed (the window then says why).
    int exitCode() const { return m_exitCode; }
    Startup *startup() const { return m_startup.get(); }

private:
    void showFailure(const QString &error);

    HostInfo m_host;
    QStringList m_arguments;
    QMainWindow *m_window = nullptr;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Startup> m_startup;
    int m_exitCode = 0;
};

} // namespace zelmo
