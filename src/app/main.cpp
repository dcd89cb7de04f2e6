/*
 * Claims the data folder for one running instance, runs start-up as a detached coroutine and takes
 * everything down in order at the end. A start-up that throws is logged and turned into a failure
 * page and an exit code of 1. At the end the program waits for writes, deletes the window's
 * content, waits again, and then lets the services go. The window belongs to the host and must
 * still exist when shutdown runs.
 */
#include "main.h"

#include "app_services.h"
#include "core/app_paths.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/wait_until.h"
#include "data/data_store.h"
#include "services/single_instance.h"
#include "startup.h"
#include "widgets/filled_button.h"
#include "widgets/form_page.h"
#include "widgets/text_view.h"
#include "widgets/window_front.h"

#include <QApplication>
#include <QMainWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmo {

namespace {

// How long quitting waits for writes under way: a save takes milliseconds;
// a stuck disk must not keep the program from ending.
constexpr int kQuitWaitMs = 5000;

void waitForWrites(const QWidget *window, const Database *db)
{
    // Settled means an idle database and, while a window is given, no form still writing. A null
    // database or window counts as having nothing to wait for.
    auto settled = [window, db] {
        if (db && !db->isIdle())
            return false;
        if (!window)
            return true;
        const QList<FormPage *> forms = window->findChildren<FormPage *>();
        return std::none_of(forms.begin(), forms.end(), [](const FormPage *form) { return form->isWriting(); });
    };
    if (!waitUntil(settled, kQuitWaitMs))
        Diag::event(QStringLiteral("app"), QStringLiteral("quit before every write was done"));
}

} // namespace

AppMain::AppMain(const HostInfo &host, const QStringList &arguments) : m_host(host), m_arguments(arguments) {}

AppMain::~AppMain()
{
    shutdown();
}

bool AppMain::start(QMainWindow *window)
{
    m_window = window;
    m_instance = std::make_unique<SingleInstance>(AppPaths::dataDir());
    // A refused claim returns before Startup exists, so shutdown() later finds no database to wait
    // for.
    if (!m_instance->claim())
        return false;
    QObject::connect(m_instance.get(), &SingleInstance::activationRequested, window, [window] {
        Diag::event(QStringLiteral("app"), QStringLiteral("shown for a second start"));
        bringToFront(window);
    });

    m_startup = std::make_unique<Startup>(window, m_host, m_arguments);
    // Captures nothing and takes both pointers as parameters: a coroutine keeps its parameters in
    // its own frame, while the closure and its captures end when start() returns.
    auto run = [](AppMain *self, Startup *startup) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await startup->run();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
        // Logged from the stored pointer first, then thrown again below just to get at its text;
        // something that is not a std::exception has none and gets a fixed phrase.
        Diag::error(QStringLiteral("uncaught"), failure, Diag::currentStack(), QStringLiteral("starting the app"));
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            self->showFailure(QString::fromUtf8(e.what()));
        } catch (...) {
            self->showFailure(QStringLiteral("an unknown error"));
        }
    };
    detach(run(this, m_startup.get()));
    return true;
}

void AppMain::showFailure(const QString &error)
{
    // Start-up cannot go on: say why, plainly, also when started hidden, and
    // end with a failure code once the user has read it.
    m_exitCode = 1;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addStretch();
    auto *title = new TextView(QStringLiteral("Zelmo could not start"), TextRole::HeadlineSmall);
    layout->addWidget(title);
    auto *details = new TextView(error, TextRole::BodyLarge);
    layout->addWidget(details);
    const QString log = AppPaths::dataDir() + QStringLiteral("/diagnostics.log");
    auto *where = new TextView(QStringLiteral("Your data has not been changed. The diagnostics log is at ") + log,
                               TextRole::BodyMedium, Ink::SecondaryLabel);
    layout->addWidget(where);
    auto *quit = new FilledButton(QStringLiteral("Quit"));
    QObject::connect(quit, &QAbstractButton::clicked, qApp, &QCoreApplication::quit);
    layout->addWidget(quit, 0, Qt::AlignLeft);
    layout->addStretch();
    // The window takes ownership of the page and deletes whatever central widget it had before.
    m_window->setCentralWidget(page);
    m_window->show();
    m_window->raise();
}

// Can run twice, from the host and again from the destructor. The second time the window and
// start-up pointers are null, so there is nothing left to wait for or delete.
void AppMain::shutdown()
{
    const DataStore *data = m_startup ? m_startup->services().data.get() : nullptr;
    const Database *db = data && data->isOpen() ? &data->db() : nullptr;
    // What the editors were writing when the loop ended (their saves of
    // leaving start as the app quits), then what closing them wrote.
    waitForWrites(m_window, db);
    // takeCentralWidget() hands over ownership, so the screens are deleted here, while the
    // services they use still exist.
    if (m_window)
        delete m_window->takeCentralWidget();
    // No forms are left, so just the database counts now. Its pointer stays valid until m_startup
    // is reset below, which is why the wait comes first.
    waitForWrites(nullptr, db);
    m_startup.reset();
    Diag::close();
    // Released after the services, so the claim on the data folder outlasts the open database.
    m_instance.reset();
    m_window = nullptr;
}

} // namespace zelmo
