#pragma once

#include "host_info.h"

#include <QStringList>

#include <memory>

class DataStore;
class QMainWindow;
class SingleInstance;

// The app's entry: what the host starts inside its running application
// object and releases when the event loop has ended.
class AppMain {
public:
    AppMain(const HostInfo &host, const QStringList &arguments);
    ~AppMain();

    // Starts the diagnostics log, opens the data store and shows the window.
    // Returns false when another instance already runs on the same data
    // (it has been brought to the front); the host then simply exits.
    bool start();
    // Closes the database and the log; called after the event loop ended.
    void shutdown();

    DataStore *dataStore() const { return m_data.get(); }
    QMainWindow *window() const { return m_window.get(); }

private:
    HostInfo m_host;
    QStringList m_arguments;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<DataStore> m_data;
    std::unique_ptr<QMainWindow> m_window;
};
