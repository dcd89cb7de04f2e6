#pragma once

#include "services/notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

class QDBusServiceWatcher;

namespace zelmo {

// Notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on a D-Bus connection, the session bus by
// default. The server gives each notification an id of its own and does not
// hand back a payload, so this keeps both: what it showed under each of the
// server's ids, and the server's id of each caller's id. The signals of the
// service reach every client on the bus: those about notifications this
// object did not show (another program's, or one of an earlier run) are
// ignored. The server's ids are forgotten when its name changes owner (the
// daemon went or restarted).
class DBusNotifier : public Notifier {
    Q_OBJECT
public:
    static constexpr const char *service = "org.freedesktop.Notifications";

    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~DBusNotifier() override;

    QCoro::Task<> init(QString appName, QString iconPath) override;
    bool hasButtons() const override { return m_buttons; }
    QCoro::Task<> show(NotificationRequest request) override;
    QCoro::Task<> cancel(int id) override;

private Q_SLOTS:
    // The service's signals ActionInvoked and NotificationClosed.
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onClosed(uint serverId, uint reason);
    void onOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Shown {
        int id = 0;
        QString payload;
        QSet<QString> actions;
    };

    void forget(uint serverId);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    QString m_appName;
    QString m_iconPath;
    bool m_buttons = false;
    bool m_connected = false;
    QHash<uint, Shown> m_shown;
    QHash<int, uint> m_serverIds;
};

} // namespace zelmo
