#pragma once

#include "app_services.h"
#include "host_info.h"
#include "widgets/app_opening.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zelmo {

class JournalMediaTools;
class Look;
class PlatformPrefs;
class QuenbyApp;
class SettingsHaptics;
class SettingsLookSource;
class UiClock;

// The start of the app: every service made once, in its fixed order, the
// hooks that join them, the opening animation on screen before anything slow
// runs, and the hand-over to the root view. Steps that may fail without harm
// to the rest run guarded: their failure is reported as "while starting
// <step>" and start-up goes on. A failure of any other step ends run() with
// that error.
class Startup : public QObject {
    Q_OBJECT
public:
    using Step = std::function<QCoro::Task<>()>;

    // How long the message bar says that the settings were reset.
    static constexpr int settingsLostMessageMs = 10000;
    // How long after the reminders' step start-up gives memory back.
    static constexpr int settleMs = 2500;

    Startup(QWidget *window, HostInfo host, QStringList arguments, QObject *parent = nullptr);
    ~Startup() override;

    QCoro::Task<> run();

    AppServices &services() { return m_services; }
    Look *look() const { return m_look.get(); }
    AppOpening *opening() const { return m_opening; }
    // True when the arguments ask for a start hidden in the tray (the exact
    // text "--hidden").
    bool hiddenRequested() const;

    // Runs one guarded step; never throws.
    static QCoro::Task<> optionalStep(QString label, Step action);

    // Test seams: a guarded step's work replaced, and the longest wait for
    // the "update check" step.
    void replaceStep(const QString &label, Step action) { m_replaced.insert(label, std::move(action)); }
    void setUpdateWaitMs(int ms) { m_updateWaitMs = ms; }
    // Whether the desktop shows tray icons (asked of Qt when not set).
    void setTrayAvailable(bool available) { m_trayAvailable = available; }
    // The clock of the look's animations (the system's when none is given).
    void setUiClock(UiClock *clock) { m_uiClock = clock; }
    // Folder for the settings and the data; the user's data folder when empty.
    void setDataDir(const QString &dir) { m_dataDir = dir; }

Q_SIGNALS:
    // The root view has been handed to the opening, which shows it once its
    // first phase has played.
    void handedOver();

private:
    Step stepFor(const QString &label, Step action) const;
    // The steps of run(), in its order.
    QCoro::Task<AppOpening *> showOpening(QString dataDir, bool tray);
    QCoro::Task<> startUpdateChecks();
    QCoro::Task<> openData(QString dataDir);
    void startGoogle();
    QCoro::Task<> startDesktop(bool tray);
    QCoro::Task<> startHelpers();
    QCoro::Task<> startReminders();
    QCoro::Task<> waitForUpdateCheck(QCoro::Task<> pending);
    // Once the first screen shows: says so when the settings started empty.
    // The data folder given, else the user's own.
    QString dataDir() const;
    void tellIfSettingsWereLost(QuenbyApp *app);

    QPointer<QWidget> m_window;
    HostInfo m_host;
    QStringList m_arguments;
    AppServices m_services;
    std::unique_ptr<PlatformPrefs> m_platform;
    std::unique_ptr<SettingsLookSource> m_lookSource;
    std::unique_ptr<Look> m_look;
    std::unique_ptr<SettingsHaptics> m_haptics;
    std::unique_ptr<JournalMediaTools> m_mediaTools;
    QPointer<AppOpening> m_opening;
    QHash<QString, Step> m_replaced;
    QString m_dataDir;
    int m_updateWaitMs = 1500;
    UiClock *m_uiClock = nullptr;
    std::optional<bool> m_trayAvailable;
};

} // namespace zelmo
