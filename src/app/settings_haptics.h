#pragma once

#include "widgets/haptics.h"

#include <QPointer>
#include <QWidget>

namespace zelmo {

class SettingsService;

// The haptics of the app's window, through the haptic service with the
// user's settings. It sets itself on the window and takes itself off again
// when it goes.
class SettingsHaptics : public Haptics {
public:
    SettingsHaptics(SettingsService &settings, QWidget *window);
    ~SettingsHaptics() override;
    SettingsHaptics(const SettingsHaptics &) = delete;
    SettingsHaptics &operator=(const SettingsHaptics &) = delete;

    void done() override;
    void win() override;

private:
    SettingsService &m_settings;
    QPointer<QWidget> m_window;
};

} // namespace zelmo
