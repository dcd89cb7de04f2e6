#pragma once

#include "services/notice.h"
#include "services/notifier.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zelmo {

class DetectService;
struct TxnNotice;

class DataStore;
class DesktopService;
class HabitStore;
class JournalStore;
class MoneyStore;
class SettingsService;
class SoundService;

// Reminders as desktop notifications, and the booking of due recurring
// payments. There is no alarm: every 15 seconds a check plans afresh from
// the stores as they stand and shows what fell due since the check before,
// so edits, sync and restores need no rescheduling. It also acts on the
// notifications' buttons (Done, Snooze) and brings the window to the front
// for a click on one. Lives in the app layer: it drives the window.
class ReminderService : public QObject {
    Q_OBJECT
public:
    static constexpr int checkIntervalMs = 15000;

    // Without a notifier the freedesktop service on the session bus is used.
    // The desktop service may be absent: a click then shows nothing.
    ReminderService(DataStore &data, HabitStore &habits, MoneyStore &money, SettingsService &settings,
                    DesktopService *desktop, std::unique_ptr<Notifier> notifier = nullptr, QObject *parent = nullptr);
    ~ReminderService() override;

    void setJournalStore(JournalStore *journal) { m_journal = journal; }
    void setSoundService(SoundService *sound) { m_sound = sound; }

    // Copies the notification icon into the data folder, sets up the
    // notifications, then checks at once and every 15 seconds. Throws when
    // the icon cannot be copied or no notification service answers; the
    // checks then start once a notification service appears on the bus.
    QCoro::Task<> init();
    // One check; a tick that comes while one runs, or while a restore runs,
    // is skipped.
    QCoro::Task<> check();
    // Acts on a response; false when it named nothing to act on (a click on
    // the notification, an unknown target, too few fields), and then the
    // caller brings the window to the front.
    QCoro::Task<bool> handleAction(NotificationResponse response);
    // Nothing to do on the computer: the next check sees every change.
    QCoro::Task<> reschedule() { co_return; }
    QCoro::Task<> clearAll() { co_return; }

    // The buttons of a notice: Done, Snooze <N> min, Snooze 1 hour (not
    // when N is 60); none for the journal and several habits.
    static QList<NotificationAction> actionsFor(const Notice &notice, int snoozeMinutes);

    Notifier &notifier() const { return *m_notifier; }
    bool checking() const { return m_timer.isActive(); }
    QString iconPath() const { return m_iconPath; }

private:
    QCoro::Task<> startNotifications();
    QCoro::Task<> showAll(QList<Notice> due);
    QCoro::Task<> respond(NotificationResponse response);
    QCoro::Task<bool> actOnTask(QString verb, QString id, int minutes);
    QCoro::Task<bool> actOnHabit(QString verb, QString id, int minutes);
    // The detected payments' actions, made on first need.
    DetectService &detect();
    void showTxn(const TxnNotice &notice);
    void copyIcon();
    void reportMalformed(const QStringList &texts);

    DataStore &m_data;
    HabitStore &m_habits;
    MoneyStore &m_money;
    SettingsService &m_settings;
    DesktopService *m_desktop;
    std::unique_ptr<Notifier> m_notifier;
    QString m_iconPath;
    JournalStore *m_journal = nullptr;
    SoundService *m_sound = nullptr;
    QTimer m_timer;
    bool m_busy = false;
    std::optional<QDateTime> m_lastCheck;
    qint64 m_lastWrittenMs = 0;
    // The ids of the notices shown by this process: only their responses act.
    QSet<int> m_shown;
    QSet<QString> m_reportedTimes;
    std::unique_ptr<DetectService> m_detect;
};

} // namespace zelmo
