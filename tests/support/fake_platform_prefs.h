/*
 * Holds display preferences in memory; each setter emits changed() whether or not the value
 * differs, so one call gives one notification.
 */
#pragma once

#include "core/platform_prefs.h"

namespace zelmo {

// The platform's display preferences as a test sets them.
class FakePlatformPrefs : public PlatformPrefs {
public:
    bool darkMode() const override { return m_dark; }
    qreal textScale() const override { return m_scale; }
    bool boldText() const override { return m_bold; }
    bool reducesMotion() const override { return m_reduced; }

    void setDarkMode(bool on)
    {
        m_dark = on;
        Q_EMIT changed();
    }
    void setTextScale(qreal scale)
    {
        // A slot run during the emit may call textScale(), so the new scale must be stored first.
        m_scale = scale;
        Q_EMIT changed();
    }
    void setBoldText(bool on)
    {
        m_bold = on;
        Q_EMIT changed();
    }
    void setReducesMotion(bool on)
    {
        m_reduced = on;
        Q_EMIT changed();
    }

private:
    bool m_dark = false;
    qreal m_scale = 1.0;
    // A plain bool with no unset state, unlike FakeLookSource.
    bool m_bold = false;
    bool m_reduced = false;
};

} // namespace zelmo
