/*
 * Supplies dark mode, text scale and reduced motion from values that the desktop portal reports
 * over the session bus. The constructor subscribes to the portal's change signal and then starts
 * one asynchronous read of the current values. Both routes end in apply(), which stores a value
 * and tells its caller whether changed() is due. Until the portal has answered, darkMode() goes by
 * the application palette, whose changes arrive through an event filter.
 */
#include "services/linux_platform_prefs.h"

#include "core/detach.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <qcoro/qcorodbuspendingcall.h>

#include <algorithm>

namespace zelmo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString desktop = QStringLiteral("org.gnome.desktop.interface");

// Loops because the depth varies: a signal's value has lost one layer already, a Read() reply has
// not. A plain value passes through as it is.
QVariant unwrap(QVariant value)
{
    // Read() wraps the value in a variant inside the variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

LinuxPlatformPrefs::LinuxPlatformPrefs(QObject *parent) : PlatformPrefs(parent)
{
    if (qApp)
        qApp->installEventFilter(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read starts, so a change made while the read is under way is not
    // missed. The slot is found by its signature text at run time; renaming it or changing its
    // parameters breaks this without a compile error.
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    detach(readPortal());
}

bool LinuxPlatformPrefs::darkMode() const
{
    if (m_portalDark)
        return *m_portalDark;
    // A window colour of #202020 has a lightness of about 0.13 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

bool LinuxPlatformPrefs::eventFilter(QObject *watched, QEvent *event)
{
    // Once the portal has stated a preference the palette no longer decides darkMode(), so its
    // changes are not announced.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_portalDark)
        Q_EMIT changed();
    return PlatformPrefs::eventFilter(watched, event);
}

void LinuxPlatformPrefs::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (apply(group, key, value.variant()))
        Q_EMIT changed();
}

bool LinuxPlatformPrefs::apply(const QString &group, const QString &key, const QVariant &raw)
{
    const QVariant value = unwrap(raw);
    if (group == appearance && key == QLatin1String("color-scheme")) {
        // 1 prefers dark, 2 prefers light, 0 states nothing.
        const uint scheme = value.toUInt();
        // Any other number also clears the preference, which hands the decision back to the
        // palette.
        m_portalDark = scheme == 1 ? std::optional(true) : scheme == 2 ? std::optional(false) : std::nullopt;
        return true;
    }
    if (group == desktop && key == QLatin1String("text-scaling-factor")) {
        const double factor = value.toDouble();
        // Zero, a negative number or a value that is no number gives 1.0; 0.2 becomes 0.5 and 5
        // becomes 3.0.
        m_textScale = factor > 0 ? std::clamp(factor, 0.5, 3.0) : 1.0;
        return true;
    }
    if (group == desktop && key == QLatin1String("enable-animations")) {
        m_reducesMotion = !value.toBool();
        return true;
    }
    return false;
}

QCoro::Task<> LinuxPlatformPrefs::readPortal()
{
    // The object may be destroyed while a reply is awaited, so this is checked after each co_await
    // before a member is touched.
    QPointer<LinuxPlatformPrefs> self(this);
    const QList<std::pair<QString, QString>> keys{{appearance, QStringLiteral("color-scheme")},
                                                  {desktop, QStringLiteral("text-scaling-factor")},
                                                  {desktop, QStringLiteral("enable-animations")}};
    bool any = false;
    for (const auto &[group, key] : keys) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
        call << group << key;
        // The keys are asked one after another with two seconds each, so a silent portal takes up
        // to six seconds. An error reply leaves that key's value as it was.
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 2000);
        const QDBusMessage reply = co_await pending;
        if (!self)
            co_return;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            any = apply(group, key, reply.arguments().constFirst()) || any;
    }
    // One signal covers the whole read, however many keys were answered.
    if (any)
        Q_EMIT changed();
}

} // namespace zelmo
