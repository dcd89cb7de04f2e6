#pragma once

#include <QObject>

namespace zelmo {

// Tells when the system's time zone changed. Qt has no signal for it; the
// desktop announces it on its own channel.
class TimeZoneWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void zoneChanged();
};

} // namespace zelmo
