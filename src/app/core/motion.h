#pragma once

namespace zelmo {

// The animation level: 0 turns animation off, 1 to 3 let effects grow richer.
// Every duration that must vanish when animation is off goes through ms().
class Motion {
public:
    static constexpr int maxLevel = 3;

    constexpr explicit Motion(int level = maxLevel) : m_level(level < 0 ? 0 : level > maxLevel ? maxLevel : level) {}

    // The level in force: the setting's, unless the platform asks for no
    // animations.
    static constexpr Motion effective(int settingLevel, bool platformReducesMotion)
    {
        return Motion(platformReducesMotion ? 0 : settingLevel);
    }

    constexpr int level() const { return m_level; }
    constexpr bool isOff() const { return m_level == 0; }
    constexpr int ms(int n) const { return m_level == 0 ? 0 : n; }

    constexpr bool operator==(const Motion &other) const = default;

private:
    int m_level;
};

} // namespace zelmo
