/*
 * Takes ownership of the watcher, which must not be null, and reloads the local zone each time it
 * signals a change.
 */
#include "services/time_zone_follower.h"

#include "core/local_time.h"
#include "services/time_zone_watcher.h"

namespace zelmo {

TimeZoneFollower::TimeZoneFollower(TimeZoneWatcher *watcher, QObject *parent) : QObject(parent)
{
    watcher->setParent(this);
    connect(watcher, &TimeZoneWatcher::zoneChanged, this, &TimeZoneFollower::onZoneChanged);
}

void TimeZoneFollower::onZoneChanged()
{
    reloadLocalTimeZone();
}

} // namespace zelmo
