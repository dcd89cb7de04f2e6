#pragma once

#include <QObject>

namespace zelmo {

class TimeZoneWatcher;

// Keeps local times in the system's current zone: when the watcher reports a
// change, the zone is read afresh, so every later conversion uses it.
class TimeZoneFollower : public QObject {
    Q_OBJECT
public:
    // Takes the watcher as its child.
    explicit TimeZoneFollower(TimeZoneWatcher *watcher, QObject *parent = nullptr);

private:
    void onZoneChanged();
};

} // namespace zelmo
