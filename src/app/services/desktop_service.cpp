/*
 * Manages the main window's life on the desktop: its placement, the tray icon, the autostart entry
 * and whether closing hides or quits. init() needs the window to be set and brings these parts up
 * in turn. From then on the event filter catches the window's close requests and reports user
 * input to the lock. A close goes through onWindowClose() to toTray() or quit(), and m_quitting
 * lets the close that quit() itself causes pass the filter.
 */
#include "services/desktop_service.h"

#include "core/detach.h"
#include "core/state_error.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "widgets/window_front.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace zelmo {

// The tray is looked for once, here, and later decisions use this answer even if a tray appears or
// goes while the program runs.
DesktopService::DesktopService(SettingsService &settings, LockController &lock, QObject *parent)
    : QObject(parent), m_settings(settings), m_lock(lock), m_trayAvailable(QSystemTrayIcon::isSystemTrayAvailable())
{
}

DesktopService::~DesktopService()
{
    // The application object may already be gone when this runs, and qApp is null then.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool DesktopService::startsHidden(const SettingsService &settings, bool hidden, bool trayAvailable)
{
    // All three must hold: without a tray icon a window that starts hidden would leave the user no
    // way to open it.
    return hidden && settings.get(SettingKeys::tray) && trayAvailable;
}

void DesktopService::applyWindowOptions(QWidget *window, const SettingsService &settings)
{
    window->resize(1180, 760);
    window->setMinimumSize(420, 560);
    // The window is centred after the resize, as its own middle depends on its size. On a free
    // area of 1920 by 1040 at the origin, the middles 959,519 and 589,379 put it at 370,140.
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->setWindowTitle(settings.get(SettingKeys::appName));
}

QCoro::Task<> DesktopService::init(bool hidden)
{
    if (!m_window)
        throw StateError(QStringLiteral("The desktop service has no window"));
    applyWindowOptions(m_window, m_settings);
    m_window->installEventFilter(this);
    if (startsHidden(hidden))
        m_window->hide();
    else
        co_await showWindow();

    // On the application the filter sees input to every widget, dialogs included, and not just to
    // the main window.
    qApp->installEventFilter(this);

    if (m_trayAvailable) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        QIcon icon(QStringLiteral(":/icon.svg"));
        m_tray->setIcon(icon.isNull() ? QApplication::windowIcon() : icon);
        m_tray->setToolTip(m_settings.get(SettingKeys::appName));
        // Only a plain click opens the window; a request for the context menu arrives here too,
        // with another reason.
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                detach(showWindow());
        });
        co_await rebuildTrayMenu();
        m_tray->show();
    }
    // Comes last, so an autostart entry that cannot be written or removed throws only after the
    // window and the tray are in place.
    co_await applyStartup();
}

QCoro::Task<> DesktopService::showWindow()
{
    if (!m_window)
        co_return;
    bringToFront(m_window);
}

QCoro::Task<> DesktopService::quit()
{
    // Set before close(), or the filter would take this close for the user's and hide the window
    // or call quit() again.
    m_quitting = true;
    if (m_window)
        m_window->close();
    Q_EMIT quitRequested();
    co_return;
}

QCoro::Task<> DesktopService::rebuildTrayMenu()
{
    if (!m_tray)
        co_return;
    m_menu = std::make_unique<QMenu>();
    const QString tag = LogTag();
    m_menu->addAction(QStringLiteral("Open ") + m_settings.get(SettingKeys::appName), this,
                      [this, tag] { detach(showWindow(), tag); });
    m_menu->addAction(QStringLiteral("Lock now"), this, [this, tag] {
        // Locks before the window comes up, so it does not first appear unlocked.
        m_lock.lock();
        detach(showWindow(), tag);
    });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Quit"), this, [this, tag] { detach(quit(), tag); });
    // The tray icon does not take ownership of its menu, so m_menu has to keep it alive.
    m_tray->setContextMenu(m_menu.get());
}

QString DesktopService::autostartPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // For an application name of "app" and the usual config folder this gives
    // ~/.config/autostart/app.desktop.
    return QDir(config).filePath(QStringLiteral("autostart/") + QCoreApplication::applicationName() +
                                 QStringLiteral(".desktop"));
}

QCoro::Task<> DesktopService::applyStartup()
{
    const QString path = autostartPath();
    // With the setting off, a missing entry is the wanted state and no error; only a failed
    // removal throws.
    if (!m_settings.get(SettingKeys::startup)) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw StateError(QStringLiteral("Cannot remove %1").arg(path));
        co_return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString program = QCoreApplication::applicationFilePath();
    program.replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\" --hidden\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(QGuiApplication::applicationDisplayName(), program);
    // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves an
    // earlier entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        throw StateError(QStringLiteral("Cannot write %1").arg(path));
}

void DesktopService::hideWindow()
{
    if (!m_window || !m_trayAvailable)
        return;
    toTray();
}

void DesktopService::toTray()
{
    m_window->hide();
    // The lock setting is read when the 300 ms have passed, not when the window hides. Giving this
    // object as context drops the call if the service is destroyed first.
    QTimer::singleShot(300, this, [this] {
        if (m_settings.get(SettingKeys::lockOnTray))
            m_lock.lock();
    });
}

void DesktopService::onWindowClose()
{
    if (m_settings.get(SettingKeys::tray) && m_trayAvailable) {
        toTray();
        return;
    }
    detach(quit());
}

bool DesktopService::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == m_window && !m_quitting) {
            // The close is refused in either case; onWindowClose() then hides the window or starts
            // quit(), whose own close gets through.
            event->ignore();
            onWindowClose();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The application also delivers input to window objects that are not widgets; the test
        // leaves those out.
        if (watched->isWidgetType())
            m_lock.touch();
        break;
    case QEvent::MouseMove:
        // Moving the mouse counts as activity only while a button is held, as in a drag, so mere
        // pointer movement does not put off the lock.
        if (watched->isWidgetType() && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            m_lock.touch();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelmo
