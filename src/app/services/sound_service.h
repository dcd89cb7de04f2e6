#pragma once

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

private:
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
