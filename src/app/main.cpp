#include "main.h"

#include "core/app_paths.h"
#include "core/detach.h"
#include "core/diag.h"
#include "data/data_store.h"
#include "services/single_instance.h"

#include <QMainWindow>

AppMain::AppMain(const HostInfo &host, const QStringList &arguments) : m_host(host), m_arguments(arguments) {}

AppMain::~AppMain()
{
    shutdown();
}

bool AppMain::start()
{
    m_instance = std::make_unique<SingleInstance>(AppPaths::dataDir());
    if (!m_instance->claim())
        return false;
    Diag::init(m_host.versionText());
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(m_host.displayName);
    m_window->resize(1280, 720);
    m_window->show();
    QObject::connect(m_instance.get(), &SingleInstance::activationRequested, m_window.get(), [this] {
        Diag::event(QStringLiteral("app"), QStringLiteral("shown for a second start"));
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    });

    m_data = std::make_unique<DataStore>();
    detach([](DataStore *data) -> QCoro::Task<> {
        try {
            co_await data->init();
        } catch (const std::exception &e) {
            Diag::error(QStringLiteral("data/data_store:init"), e);
        }
    }(m_data.get()), QStringLiteral("main:init"));
    return true;
}

void AppMain::shutdown()
{
    if (m_data && m_data->isOpen())
        m_data->db().closeNow();
    m_data.reset();
    m_window.reset();
    Diag::close();
    m_instance.reset();
}
