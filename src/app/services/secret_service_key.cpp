/*
 * Keeps one secret in the desktop's Secret Service through D-Bus calls that are awaited one after
 * another. Reading searches by attributes, unlocks if it must, opens a session and fetches the
 * value; writing finds the default collection, opens a session and creates an item with the same
 * attributes. Replies pass through checked(), which turns a D-Bus error into a PlatformError. The
 * codes "nocollection", "locked" and "prompt" are thrown here and recognized by needsPrompt(), so
 * both places must change together.
 */
#include "services/secret_service_key.h"

#include "core/platform_error.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <qcoro/qcorodbuspendingcall.h>

namespace zelmo {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
// The service answers with the path "/" where there is no object: no prompt is needed, or an alias
// names no collection.
const QString noPrompt = QStringLiteral("/");

} // namespace

// The Secret Service's secret: session, parameters, value, content type.
struct SecretValue {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SecretValue &secret)
{
    // The order and types of the fields are the wire format, a structure of object path, two byte
    // arrays and a string. The reading operator must take them in the same order.
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretValue &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace zelmo

// The macro has to stand outside any namespace and before the first use of the type in a QVariant,
// which is why the namespace is closed and opened again around it.
Q_DECLARE_METATYPE(zelmo::SecretValue)

namespace zelmo {

namespace {

using Attributes = QMap<QString, QString>;
using SecretMap = QMap<QDBusObjectPath, SecretValue>;

void registerTypes()
{
    // The initializer of a local static runs once, however many objects are made. Qt can only
    // marshal these types in calls and replies after they are registered.
    static const bool done = [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<Attributes>();
        qDBusRegisterMetaType<SecretMap>();
        return true;
    }();
    Q_UNUSED(done);
}

QDBusMessage serviceCall(const QString &path, const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(serviceName, path, interface, method);
}

QDBusMessage checked(const QDBusMessage &reply, const char *step)
{
    // The D-Bus error name takes the place of the code, so needsPrompt() answers false for such a
    // failure unless the name equals one of its three codes.
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw PlatformError(QStringLiteral("The Secret Service refused to ") + QLatin1String(step), reply.errorName(),
                            reply.errorMessage());
    return reply;
}

} // namespace

SecretServiceKey::SecretServiceKey(QDBusConnection bus, QString application, QString purpose)
    : m_bus(std::move(bus)), m_application(std::move(application)), m_purpose(std::move(purpose))
{
    registerTypes();
}

bool SecretServiceKey::available() const
{
    // interface() gives null on a bus that is not connected, so it is tested before it is used
    // below.
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // A service that D-Bus would only start on demand has no unlocked
    // keyring to keep a key in without asking.
    return m_bus.interface()->isServiceRegistered(serviceName);
}

bool SecretServiceKey::needsPrompt(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing.
    const auto *platform = dynamic_cast<const PlatformError *>(&error);
    if (!platform)
        return false;
    const QString code = platform->code();
    return code == QLatin1String("nocollection") || code == QLatin1String("locked") || code == QLatin1String("prompt");
}

Attributes SecretServiceKey::attributes() const
{
    // Both read() and write() use this map. Changing the application or the purpose makes an item
    // stored earlier impossible to find.
    return {{QStringLiteral("application"), m_application}, {QStringLiteral("purpose"), m_purpose}};
}

QCoro::Task<QString> SecretServiceKey::openSession()
{
    QDBusMessage call = serviceCall(servicePath, serviceInterface, QStringLiteral("OpenSession"));
    call << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage reply = checked(co_await m_bus.asyncCall(call), "open a session");
    // The reply holds the algorithm's output first and the session's path second, hence index 1.
    co_return reply.arguments().value(1).value<QDBusObjectPath>().path();
}

QCoro::Task<std::optional<QByteArray>> SecretServiceKey::read()
{
    QDBusMessage search = serviceCall(servicePath, serviceInterface, QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes());
    const QDBusMessage found = checked(co_await m_bus.asyncCall(search), "search");
    // SearchItems answers with two lists, the unlocked matches and the locked ones. Unlocking is
    // tried only when there is no unlocked match: with one unlocked and two locked items, the
    // locked ones are left alone.
    QList<QDBusObjectPath> unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(1));
    if (unlocked.isEmpty() && !locked.isEmpty()) {
        QDBusMessage unlock = serviceCall(servicePath, serviceInterface, QStringLiteral("Unlock"));
        unlock << QVariant::fromValue(locked);
        const QDBusMessage opened = checked(co_await m_bus.asyncCall(unlock), "unlock");
        // Unlock returns the items it could open at once, plus a prompt for the rest. The prompt
        // is not shown here; an empty list becomes the "locked" error instead.
        unlocked = qdbus_cast<QList<QDBusObjectPath>>(opened.arguments().value(0));
        if (unlocked.isEmpty())
            throw PlatformError(QStringLiteral("The keyring is locked"), QStringLiteral("locked"));
    }
    // Neither list had a match, so nothing has been stored yet; that is an ordinary result, not an
    // error.
    if (unlocked.isEmpty())
        co_return std::nullopt;
    const QString session = co_await openSession();
    QDBusMessage get = serviceCall(servicePath, serviceInterface, QStringLiteral("GetSecrets"));
    // Only the first match is asked for, so the map in the reply is expected to hold that one
    // item.
    get << QVariant::fromValue(QList<QDBusObjectPath>{unlocked.first()})
        << QVariant::fromValue(QDBusObjectPath(session));
    const QDBusMessage secrets = checked(co_await m_bus.asyncCall(get), "hand out the secret");
    const SecretMap map = qdbus_cast<SecretMap>(secrets.arguments().value(0));
    if (map.isEmpty())
        co_return std::nullopt;
    co_return map.first().value;
}

QCoro::Task<> SecretServiceKey::write(QByteArray secret)
{
    QDBusMessage alias = serviceCall(servicePath, serviceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage aliased = checked(co_await m_bus.asyncCall(alias), "name its default collection");
    const QString collection = aliased.arguments().value(0).value<QDBusObjectPath>().path();
    // This is checked before a session is opened, as CreateItem below is called on the
    // collection's own path.
    if (collection.isEmpty() || collection == noPrompt)
        throw PlatformError(QStringLiteral("The Secret Service has no default collection"),
                            QStringLiteral("nocollection"));
    const QString session = co_await openSession();
    const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Item.Label"),
                                  m_application + QStringLiteral(" ") + m_purpose},
                                 {QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                                  QVariant::fromValue(attributes())}};
    const SecretValue value{QDBusObjectPath(session), {}, secret, QStringLiteral("application/octet-stream")};
    QDBusMessage create = serviceCall(collection, QStringLiteral("org.freedesktop.Secret.Collection"),
                                      QStringLiteral("CreateItem"));
    // The final true asks the service to replace an item with the same attributes. With false,
    // items would pile up and read(), which takes the first match, could return an old secret.
    create << properties << QVariant::fromValue(value) << true;
    const QDBusMessage created = checked(co_await m_bus.asyncCall(create), "store the secret");
    // CreateItem answers with the item and a prompt. Any prompt path but "/" means the secret is
    // not stored until the user has answered, so the write counts as failed.
    if (created.arguments().value(1).value<QDBusObjectPath>().path() != noPrompt)
        throw PlatformError(QStringLiteral("The keyring asks for a password first"), QStringLiteral("prompt"));
}

} // namespace zelmo
