/*
 * Subscribes to property changes of timedated on the system bus and emits zoneChanged() when one
 * names the time zone. The constructor subscribes by the slot's string signature, which must keep
 * matching onPropertiesChanged().
 */
#include "services/timedate_zone_watcher.h"

#include <QDBusConnection>

namespace zelmo {

namespace {

const QString service = QStringLiteral("org.freedesktop.timedate1");
const QString path = QStringLiteral("/org/freedesktop/timedate1");
const QString zoneProperty = QStringLiteral("Timezone");

} // namespace

TimedateZoneWatcher::TimedateZoneWatcher(QObject *parent) : TimeZoneWatcher(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

bool TimedateZoneWatcher::mentionsZone(const QVariantMap &changed, const QStringList &invalidated)
{
    // D-Bus may announce a property with its new value or only list its name as invalidated, so
    // both are searched.
    return changed.contains(zoneProperty) || invalidated.contains(zoneProperty);
}

void TimedateZoneWatcher::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                              const QStringList &invalidated)
{
    if (interface == service && mentionsZone(changed, invalidated))
        Q_EMIT zoneChanged();
}

} // namespace zelmo
