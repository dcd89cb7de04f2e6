/*
 * Keeps the look settings in memory; a setter stores its argument as given and then emits
 * changed(), even for an equal value.
 */
#pragma once

#include "core/accent.h"
#include "core/look_source.h"

namespace zelmo {

// Look settings a test sets by hand; every change notifies.
class FakeLookSource : public LookSource {
public:
    ThemeMode themeMode() const override { return m_mode; }
    int accentIndex() const override { return m_accent; }
    // Derived from the index, so setAccentIndex() changes this colour as well.
    QColor accent() const override { return Accent::at(m_accent); }
    int motionLevel() const override { return m_motion; }
    std::optional<bool> boldText() const override { return m_bold; }
    int weekStart() const override { return m_weekStart; }

    void setThemeMode(ThemeMode mode)
    {
        // Stored before the signal, so a directly connected slot already reads the new mode.
        m_mode = mode;
        Q_EMIT changed();
    }
    void setAccentIndex(int index)
    {
        m_accent = index;
        Q_EMIT changed();
    }
    void setMotionLevel(int level)
    {
        m_motion = level;
        Q_EMIT changed();
    }
    void setBoldText(std::optional<bool> bold)
    {
        m_bold = bold;
        Q_EMIT changed();
    }

    void setWeekStart(int day)
    {
        m_weekStart = day;
        Q_EMIT changed();
    }

private:
    ThemeMode m_mode = ThemeMode::System;
    int m_accent = 0;
    int m_motion = 3;
    // Empty until set, which differs from an explicit false.
    std::optional<bool> m_bold;
    int m_weekStart = 1;
};

} // namespace zelmo
