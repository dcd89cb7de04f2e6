#pragma once

#include "services/time_zone_watcher.h"

#include <QStringList>
#include <QVariantMap>

namespace zelmo {

// The system's time zone as systemd-timedated announces it: a change of its
// "Timezone" property on the system bus. Without a system bus (CI, a
// container) it never fires.
class TimedateZoneWatcher : public TimeZoneWatcher {
    Q_OBJECT
public:
    explicit TimedateZoneWatcher(QObject *parent = nullptr);

    // Whether a PropertiesChanged of timedated's interface concerns the zone.
    static bool mentionsZone(const QVariantMap &changed, const QStringList &invalidated);

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
};

} // namespace zelmo
