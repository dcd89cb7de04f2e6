#pragma once

#include "widgets/haptics.h"

#include <QStringList>

namespace zelmo {

// Haptics that write each call into a log, which a test may share with
// other fakes to check the order of everything that happened.
class RecordingHaptics : public Haptics {
public:
    explicit RecordingHaptics(QStringList *log) : m_log(log) {}

    void done() override { m_log->append(QStringLiteral("haptic done")); }
    void win() override { m_log->append(QStringLiteral("haptic win")); }

private:
    QStringList *m_log;
};

} // namespace zelmo
