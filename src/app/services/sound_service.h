#pragma once

#include "services/reminder_tone.h"
#include "services/sfx.h"

#include <qcoro/qcorotask.h>

namespace zelmo {

class SettingsService;

// The app's sound effects. Sounds are not packaged yet: playing does nothing.
class SoundService {
public:
    explicit SoundService(SettingsService &settings) : m_settings(settings) {}
    virtual ~SoundService() = default;

    QCoro::Task<> init() { co_return; }
    virtual void play(Sfx) {}
    // The PIN pad's key clicks.
    virtual QCoro::Task<> readyKeys() { co_return; }
    virtual void keyClick() {}
    // Reminder tones play whatever the sounds setting says.
    virtual QCoro::Task<> playTone(ReminderTone) { co_return; }
    virtual QCoro::Task<> stopTone() { co_return; }

private:
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
