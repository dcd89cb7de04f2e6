#include "startup.h"

#include "core/app_paths.h"
#include "core/completion.h"
#include "core/desktop_url_opener.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/licenses.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/kv_mirror.h"
#include "data/money_store.h"
#include "google/cloud_sync.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/sheets_sync.h"
#include "google/token_store.h"
#include "journal/media_scratch.h"
#include "journal/window_media_tools.h"
#include "quenby_app.h"
#include "quick/quick_add_controller.h"
#include "services/biometric_service.h"
#include "services/computer_update.h"
#include "services/data_protector.h"
#include "services/desktop_service.h"
#include "services/device_info.h"
#include "services/journal_lock.h"
#include "services/linux_platform_prefs.h"
#include "services/lock_controller.h"
#include "services/rate_prompt.h"
#include "services/reminder_service.h"
#include "services/secret_checks.h"
#include "services/settings_look_source.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "services/time_zone_follower.h"
#include "services/timedate_zone_watcher.h"
#include "services/update_service.h"
#include "settings_haptics.h"
#include "sync/sync_service.h"
#include "widgets/app_fonts.h"
#include "widgets/app_opening.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QMainWindow>
#include <QPixmapCache>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zelmo {

namespace {

// Resumes its coroutine on a later turn of the event loop, after what was
// due meanwhile (a timer, input, a frame): start-up's steps before the first
// screen run one to a turn, so that none keeps the UI thread long. A zero
// timer rather than a posted call: a turn handles its posted calls before
// its timers, so a timer due meanwhile would wait for the step after.
struct LaterTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
            timer->deleteLater();
            handle.resume();
        });
        timer->start(0);
    }
    void await_resume() const noexcept {}
};

} // namespace

Startup::Startup(QWidget *window, HostInfo host, QStringList arguments, QObject *parent)
    : QObject(parent), m_window(window), m_host(std::move(host)), m_arguments(std::move(arguments))
{
}

Startup::~Startup()
{
    JournalMediaTools::setFor(m_window, nullptr);
}

QString Startup::dataDir() const
{
    return m_dataDir.isEmpty() ? AppPaths::dataDir() : m_dataDir;
}

bool Startup::hiddenRequested() const
{
    return m_arguments.contains(QStringLiteral("--hidden"));
}

QCoro::Task<> Startup::optionalStep(QString label, Step action)
{
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Diag::error(QStringLiteral("engine"), failure, Diag::currentStack(), QStringLiteral("starting ") + label);
}

Startup::Step Startup::stepFor(const QString &label, Step action) const
{
    return m_replaced.value(label, std::move(action));
}

QCoro::Task<> Startup::waitForUpdateCheck(QCoro::Task<> pending)
{
    // The step keeps running on its own when the wait runs out.
    Completion<bool> over;
    auto finish = [](QCoro::Task<> task, Completion<bool> done) -> QCoro::Task<> {
        co_await std::move(task);
        done.complete(true);
    };
    detach(finish(std::move(pending), over));
    QTimer::singleShot(m_updateWaitMs, this, [over]() mutable { over.complete(false); });
    co_await over;
}

QCoro::Task<> Startup::run()
{
    QPointer<Startup> self(this);
    AppServices &s = m_services;
    const QString dataDir = this->dataDir();
    // The event loop's first turn comes before any step.
    co_await LaterTurn();
    if (!self)
        co_return;
    const bool tray = m_trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());

    // The diagnostics log before the settings, so that what their open finds
    // (a damaged file, the copy read in its place) is logged.
    Diag::init(m_host.versionText(), dataDir);
    if (hiddenRequested())
        Diag::event(QStringLiteral("app"), QStringLiteral("asked to start hidden"));
    new TimeZoneFollower(new TimedateZoneWatcher, this);

    // 1-4: the settings, then the opening animation on screen at once.
    AppOpening *opening = co_await showOpening(dataDir, tray);
    if (!self)
        co_return;

    // 5-8: the fonts, the memory test.
    registerFontLicenses();
    const bool lowMemory = co_await isLowMemoryPhone();
    if (!self)
        co_return;
    s.settings->setLowMemory(lowMemory);

    // 9-10: the update checks, not waited for.
    QCoro::Task<> updateCheck = startUpdateChecks();
    // 11-14: the data and the stores over it.
    co_await openData(dataDir);
    if (!self)
        co_return;
    // 15-17: Google.
    startGoogle();
    // 18-20: sound, the app lock, the window and tray.
    co_await startDesktop(tray);
    if (!self)
        co_return;
    // 21-23: reminders, quick add, device sync.
    co_await startHelpers();
    if (!self)
        co_return;

    // 24-26: at most 1500 ms for the update check, then the root view.
    co_await waitForUpdateCheck(std::move(updateCheck));
    if (!self)
        co_return;
    s.biometric = std::make_unique<BiometricService>();
    QPointer<QuenbyApp> app = new QuenbyApp(s);
    opening->deliver(app, s.quickAdd->kind().has_value());
    Q_EMIT handedOver();

    // 27-29: what the first screen does not need.
    co_await opening->started();
    if (!self)
        co_return;
    tellIfSettingsWereLost(app);
    s.cloud->watchApp();
    detach(startReminders());
}

void Startup::tellIfSettingsWereLost(QuenbyApp *app)
{
    if (!app || !m_services.settings->startedEmpty())
        return;
    BarMessage message;
    message.text = QStringLiteral("Your settings could not be read and have been reset. "
                                  "The diagnostics log has the details.");
    message.durationMs = settingsLostMessageMs;
    app->navigator()->messages()->show(std::move(message));
}

QCoro::Task<AppOpening *> Startup::showOpening(QString dataDir, bool tray)
{
    QPointer<Startup> self(this);
    AppServices &s = m_services;
    s.settings = std::make_unique<SettingsService>();
    co_await s.settings->init(dataDir);
    if (!self)
        co_return nullptr;
    s.secrets = std::make_unique<SecretChecks>(*s.settings);
    detach(RatePrompt::recordFirstStart(*s.settings));
    co_await LaterTurn();
    if (!self)
        co_return nullptr;
    AppFonts::ensureLoaded();
    m_platform = std::make_unique<LinuxPlatformPrefs>();
    m_lookSource = std::make_unique<SettingsLookSource>(*s.settings);
    m_look = std::make_unique<Look>(Look::Parts{m_lookSource.get(), m_platform.get(), m_uiClock});
    m_look->attach(m_window);
    m_haptics = std::make_unique<SettingsHaptics>(*s.settings, m_window);
    // Every window of the app, and the task switcher, shows the app's icon.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    co_await LaterTurn();
    if (!self)
        co_return nullptr;
    auto opening = new AppOpening;
    m_opening = opening;
    co_await opening->prepare();
    co_await LaterTurn();
    if (!self)
        co_return nullptr;
    opening->setShow(s.settings->motionLevel() > 0);
    if (auto *main = qobject_cast<QMainWindow *>(m_window.data()))
        main->setCentralWidget(opening);
    // A hidden start never shows the window, not even for a frame.
    if (!DesktopService::startsHidden(*s.settings, hiddenRequested(), tray)) {
        DesktopService::applyWindowOptions(m_window, *s.settings);
        m_window->show();
    }
    co_return opening;
}

QCoro::Task<> Startup::startUpdateChecks()
{
    AppServices &s = m_services;
    s.update = std::make_unique<UpdateService>();
    UpdateService *update = s.update.get();
    QCoro::Task<> updateCheck = optionalStep(QStringLiteral("update check"),
                                             stepFor(QStringLiteral("update check"),
                                                     [update] { return update->init(); }));
    ComputerUpdate::Parts parts;
    parts.ownBuild = [build = m_host.build] { return QString::number(build); };
    s.computerUpdate = std::make_unique<ComputerUpdate>(*s.settings, std::move(parts));
    s.computerUpdate->start();
    co_await std::move(updateCheck);
}

QCoro::Task<> Startup::openData(QString dataDir)
{
    QPointer<Startup> self(this);
    AppServices &s = m_services;
    s.data = std::make_unique<DataStore>();
    co_await s.data->init(dataDir);
    if (!self)
        co_return;
    s.settings->setOnSynced(KvMirror(*s.data));
    s.habits = std::make_unique<HabitStore>(*s.data, *s.settings);
    s.money = std::make_unique<MoneyStore>(*s.data, *s.settings);
    s.journal = std::make_unique<JournalStore>(*s.data);
    s.journalLock = std::make_unique<JournalLock>(*s.settings, *s.secrets);
    // Nothing records or draws yet: what an earlier run left in the scratch
    // folder is no one's.
    MediaScratch(dataDir).sweep();
    m_mediaTools = std::make_unique<WindowMediaTools>(dataDir);
    JournalMediaTools::setFor(m_window, m_mediaTools.get());
    co_await s.habits->load();
    if (!self)
        co_return;
    co_await s.money->load();
    if (!self)
        co_return;
    co_await s.journal->load();
}

void Startup::startGoogle()
{
    AppServices &s = m_services;
    const QString dataDir = this->dataDir();
    s.protector = std::make_unique<UserDataProtector>(QDBusConnection::sessionBus(),
                                                      QCoreApplication::applicationName(), dataDir);
    s.googleAuth = std::make_unique<DesktopGoogleAuth>(GoogleClient::ofBuild(),
                                                       std::make_unique<FileTokenStore>(QDir(dataDir).filePath(
                                                                                            QStringLiteral(
                                                                                                "google-signin.dat")),
                                                                                        *s.protector),
                                                       std::make_unique<DesktopUrlOpener>());
    s.account = std::make_unique<GoogleAccount>(*s.googleAuth, *s.settings);
    detach(s.account->init());
    s.cloud = std::make_unique<CloudSync>(*s.account, *s.data, *s.settings);
    s.cloud->start();
    s.sheets = std::make_unique<SheetsSync>(*s.account, *s.data, *s.habits, *s.journal, *s.money, *s.settings);
    detach(s.sheets->init());
}

QCoro::Task<> Startup::startDesktop(bool tray)
{
    QPointer<Startup> self(this);
    AppServices &s = m_services;
    s.sound = std::make_unique<SoundService>(*s.settings);
    SoundService *sound = s.sound.get();
    auto initSound = [sound] { return sound->init(); };
    co_await optionalStep(QStringLiteral("sound"), stepFor(QStringLiteral("sound"), std::move(initSound)));
    if (!self)
        co_return;
    s.lock = std::make_unique<LockController>(*s.settings, *s.secrets);
    JournalLock *journalLock = s.journalLock.get();
    LockController *lock = s.lock.get();
    connect(lock, &LockController::changed, journalLock, [lock, journalLock] {
        if (lock->locked())
            journalLock->lockNow();
    });
    s.desktop = std::make_unique<DesktopService>(*s.settings, *s.lock);
    s.desktop->attachWindow(m_window);
    s.desktop->setTrayAvailable(tray);
    connect(s.desktop.get(), &DesktopService::quitRequested, qApp, [] { QCoreApplication::exit(0); });
    DesktopService *desktop = s.desktop.get();
    const bool hidden = hiddenRequested();
    auto initDesktop = [desktop, hidden] { return desktop->init(hidden); };
    co_await optionalStep(QStringLiteral("the desktop helpers"),
                          stepFor(QStringLiteral("the desktop helpers"), std::move(initDesktop)));
}

QCoro::Task<> Startup::startHelpers()
{
    AppServices &s = m_services;
    s.reminders = std::make_unique<ReminderService>(*s.data, *s.habits, *s.money, *s.settings, s.desktop.get());
    s.reminders->setJournalStore(s.journal.get());
    s.reminders->setSoundService(s.sound.get());
    s.quickAdd = std::make_unique<QuickAddController>();
    DesktopService *desktop = s.desktop.get();
    connect(s.quickAdd.get(), &QuickAddController::leaveRequested, desktop, [desktop] { desktop->hideWindow(); });
    s.sync = std::make_unique<SyncService>(*s.settings, *s.data, true);
    QuickAddController *quickAdd = s.quickAdd.get();
    auto initQuickAdd = [quickAdd] { return quickAdd->init(); };
    co_await optionalStep(QStringLiteral("quick add"), stepFor(QStringLiteral("quick add"), std::move(initQuickAdd)));
}

QCoro::Task<> Startup::startReminders()
{
    QPointer<Startup> self(this);
    AppServices &s = m_services;
    ReminderService *reminders = s.reminders.get();
    auto initReminders = [reminders] { return reminders->init(); };
    co_await optionalStep(QStringLiteral("reminders"), stepFor(QStringLiteral("reminders"), std::move(initReminders)));
    if (!self)
        co_return;
    s.sync->setOnChanged([reminders] { return reminders->reschedule(); });
    s.cloud->setOnApplied([reminders] { return reminders->reschedule(); });
    s.cloud->setOnSignedOut([reminders] { return reminders->clearAll(); });
    // The last of start-up, once the first screen's entrance is over: what
    // the loads and the first screen freed, and SQLite's cache, go back to
    // the system. The rows of the first load are freed once their records
    // stand, but the C library keeps their pages for allocations that a
    // loaded app rarely makes again. The pixmap cache goes too: while it
    // holds anything its flush timer wakes the idle app every few seconds.
    DataStore *data = s.data.get();
    QTimer::singleShot(settleMs, this, [data] {
        QPixmapCache::clear();
        detach(data->db().releaseMemory());
    });
}

} // namespace zelmo
