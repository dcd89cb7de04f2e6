#include "main.h"

#include "core/detach.h"
#include "core/diag.h"
#include "data/data_store.h"

#include <QMainWindow>

AppMain::AppMain(const HostInfo &host, const QStringList &arguments) : m_host(host), m_arguments(arguments) {}

AppMain::~AppMain()
{
    shutdown();
}

void AppMain::start()
{
    Diag::init(m_host.versionText());
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(m_host.displayName);
    m_window->resize(1280, 720);
    m_window->show();

    m_data = std::make_unique<DataStore>();
    detach([](DataStore *data) -> QCoro::Task<> {
        try {
            co_await data->init();
        } catch (const std::exception &e) {
            Diag::error(QStringLiteral("data/data_store:init"), e);
        }
    }(m_data.get()), QStringLiteral("main:init"));
}

void AppMain::shutdown()
{
    if (m_data && m_data->isOpen())
        m_data->db().closeNow();
    m_data.reset();
    m_window.reset();
    Diag::close();
}
