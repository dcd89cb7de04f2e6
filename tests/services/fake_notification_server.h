/*
 * Stands in for the desktop's notification service on a D-Bus connection that a test supplies.
 * After registerOn succeeds, a client's calls arrive at the public slots, which store their
 * arguments for the test to read. The signals go out over the same connection; a test emits them
 * to play the user's part.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace zelmo {

// A notification server on a test's bus: records the calls of the
// freedesktop notification interface and emits its signals when told.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    QList<Call> calls;
    QList<uint> closed;

    bool registerOn(QDBusConnection bus)
    {
        // The object goes first, so that calls can be answered as soon as the name appears on the
        // bus. If it fails, the name is not claimed.
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append(Call{appName, replacesId, summary, body, actions, hints, timeout});
        // A replacement keeps its id. A new one is numbered after the append: the first call gets
        // 101. Zero is never handed out, since it means "replaces nothing".
        return replacesId != 0 ? replacesId : uint(100 + calls.size());
    }
    void CloseNotification(uint id)
    {
        closed.append(id);
        // In the notification specification, 3 is the reason for a close asked for by this call.
        Q_EMIT NotificationClosed(id, 3);
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

} // namespace zelmo
