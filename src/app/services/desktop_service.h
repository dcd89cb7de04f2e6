#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace zelmo {

class LockController;
class SettingsService;

// The main window, the tray icon with its menu, and starting at login. It
// keeps the program alive in the tray when the window is closed (where the
// desktop has a tray), locks the app when it goes there, and counts every
// key press, click, drag and scroll anywhere in the app as activity for the
// idle lock.
class DesktopService : public QObject {
    Q_OBJECT
public:
    DesktopService(SettingsService &settings, LockController &lock, QObject *parent = nullptr);
    ~DesktopService() override;

    // The window it looks after; set before init().
    void attachWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }

    // Whether the desktop shows tray icons. Without one, hiding the window
    // would leave no way back: the window then always shows and closing it
    // ends the program.
    bool trayAvailable() const { return m_trayAvailable; }
    void setTrayAvailable(bool available) { m_trayAvailable = available; }

    // Whether a start with this flag keeps the window hidden: asked for, the
    // setting "tray" on, and a tray to come back from.
    bool startsHidden(bool hidden) const { return startsHidden(m_settings, hidden, m_trayAvailable); }
    static bool startsHidden(const SettingsService &settings, bool hidden, bool trayAvailable);
    // The window's size, place and title.
    static void applyWindowOptions(QWidget *window, const SettingsService &settings);

    QCoro::Task<> init(bool hidden);
    QCoro::Task<> showWindow();
    // Puts the window away to the tray as closing it does, but never ends
    // the program: without a tray to come back from the window stays.
    void hideWindow();
    // Ends the program.
    QCoro::Task<> quit();
    QCoro::Task<> applyStartup();
    QCoro::Task<> rebuildTrayMenu();

    // The start-at-login entry: "<$XDG_CONFIG_HOME>/autostart/<product>.desktop".
    static QString autostartPath();

Q_SIGNALS:
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onWindowClose();
    void toTray();

    SettingsService &m_settings;
    LockController &m_lock;
    QPointer<QWidget> m_window;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    bool m_trayAvailable;
    bool m_quitting = false;
};

} // namespace zelmo
