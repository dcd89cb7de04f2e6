/*
 * Shows, replaces and closes notifications over D-Bus and turns the server's signals into
 * responses. init() stores the name and icon, asks what the server can do and subscribes to its
 * signals, so it belongs before show(). Each successful show() records two links, from the
 * caller's id to the server's and from the server's id to what was shown; cancel() and the signal
 * handlers look things up there. forget() keeps the two maps in step when a single notification
 * ends, and a change of the service's owner empties both.
 */
#include "services/dbus_notifier.h"

#include "core/platform_error.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorodbuspendingcall.h>

namespace zelmo {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification itself invokes.
const QString kDefaultAction = QStringLiteral("default");

// Builds the message without sending it; the caller appends the arguments in the order the service
// expects.
QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(DBusNotifier::service), kPath, kInterface, method);
}

// A D-Bus failure arrives as a reply of type error and not as an exception, so the awaited replies
// pass through here.
void throwIfError(const QDBusMessage &reply, const QString &what)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw PlatformError(what, reply.errorName(), reply.errorMessage());
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject *parent) : Notifier(parent), m_bus(std::move(bus))
{
    // A notification daemon that starts after the app still gets it going.
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(service), m_bus, QDBusServiceWatcher::WatchForOwnerChange,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DBusNotifier::onOwnerChanged);
}

DBusNotifier::~DBusNotifier() = default;

QCoro::Task<> DBusNotifier::init(QString appName, QString iconPath)
{
    QPointer<DBusNotifier> self(this);
    m_appName = std::move(appName);
    m_iconPath = std::move(iconPath);
    if (!m_bus.isConnected())
        throw PlatformError(QStringLiteral("There is no session bus for notifications"), m_bus.lastError().name(),
                            m_bus.lastError().message());
    const QDBusPendingCall pending = m_bus.asyncCall(call(QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return;
    throwIfError(reply, QStringLiteral("No notification service answers"));
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    // Read anew on each init(), since another daemon may differ. Without this capability show()
    // leaves out the buttons but keeps the default action.
    m_buttons = capabilities.contains(QStringLiteral("actions"));
    // A repeated init() leaves subscriptions that are already in place alone.
    if (!m_connected) {
        const QString name = QString::fromLatin1(service);
        m_connected = m_bus.connect(name, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                    SLOT(onActionInvoked(uint, QString))) &&
                      m_bus.connect(name, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                    SLOT(onClosed(uint, uint)));
    }
}

QCoro::Task<> DBusNotifier::show(NotificationRequest request)
{
    QPointer<DBusNotifier> self(this);
    Shown shown{request.id, request.payload, {}};
    // The default action lets a click on the notification come back.
    QStringList actions{kDefaultAction, QString()};
    if (m_buttons) {
        for (const NotificationAction &action : std::as_const(request.actions)) {
            // The service takes one flat list of keys and labels in turn, for example "default",
            // "", "done", "Done", so both must be appended together.
            actions << action.id << action.label;
            shown.actions.insert(action.id);
        }
    }
    QVariantMap hints;
    if (!m_iconPath.isEmpty())
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(m_iconPath).toString());
    // The reminder tone sounds instead, once for all notices of a check.
    hints.insert(QStringLiteral("suppress-sound"), true);
    // Lets the desktop file the notification under the app's entry.
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    QDBusMessage message = call(QStringLiteral("Notify"));
    // The second argument is the id to replace: 0 asks for a new notification, while a known
    // server id updates the one on screen. The closing -1 leaves the expiry time to the server.
    // The integer types matter, because they decide the D-Bus signature of the call.
    message << m_appName << m_serverIds.value(request.id, 0u) << QString() << request.title << request.body << actions
            << hints << qint32(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(message);
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return;
    throwIfError(reply, QStringLiteral("The notification could not be shown"));
    const uint serverId = reply.arguments().value(0).toUInt();
    // Looked up again after the await, because signals may have changed the maps meanwhile. If the
    // server answers 8 where 7 stood, the record of 7 goes, and a late signal about 7 is ignored.
    const uint earlier = m_serverIds.value(request.id, 0u);
    if (earlier != 0 && earlier != serverId)
        m_shown.remove(earlier);
    m_serverIds.insert(request.id, serverId);
    m_shown.insert(serverId, std::move(shown));
}

QCoro::Task<> DBusNotifier::cancel(int id)
{
    QPointer<DBusNotifier> self(this);
    // The service does not give out 0 as an id, so 0 can stand for nothing shown, and cancelling
    // then does nothing.
    const uint serverId = m_serverIds.value(id, 0u);
    if (serverId == 0)
        co_return;
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << serverId;
    const QDBusPendingCall pending = m_bus.asyncCall(message);
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return;
    // Comes before the error check, so the entries go even when the server refuses to close. The
    // closing signal may have removed them already, which forget() tolerates.
    forget(serverId);
    throwIfError(reply, QStringLiteral("The notification could not be closed"));
}

void DBusNotifier::onActionInvoked(uint serverId, const QString &actionKey)
{
    const auto found = m_shown.constFind(serverId);
    if (found == m_shown.cend())
        return;
    // A click on the notification itself keeps this form: no action id, but the full payload. The
    // record stays after a response and goes when the server reports the notification closed.
    NotificationResponse response{found->id, QString(), QString(), found->payload};
    if (actionKey != kDefaultAction) {
        // An action this notification never offered acts on nothing: only
        // the window comes to the front.
        if (found->actions.contains(actionKey))
            response.actionId = actionKey;
        else
            response.payload.clear();
    }
    Q_EMIT responded(response);
}

void DBusNotifier::onOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    // A daemon that went (or restarted) took its notifications with it, and
    // the next one numbers its own afresh: an old id would replace or answer
    // for one of another program.
    m_shown.clear();
    m_serverIds.clear();
    // An empty new owner means that the service has left the bus; only a daemon that took the name
    // is announced.
    if (!newOwner.isEmpty())
        Q_EMIT available();
}

void DBusNotifier::onClosed(uint serverId, uint)
{
    // The reason is ignored, since an expired, a dismissed and a cancelled notification are all
    // forgotten alike.
    forget(serverId);
}

void DBusNotifier::forget(uint serverId)
{
    const auto found = m_shown.constFind(serverId);
    if (found == m_shown.cend())
        return;
    // The caller's id is released only while it still points to this server id, so a newer
    // notification under the same id would keep its entry.
    if (m_serverIds.value(found->id) == serverId)
        m_serverIds.remove(found->id);
    // Erased last, because the lines above still read the record through this iterator.
    m_shown.erase(found);
}

} // namespace zelmo
