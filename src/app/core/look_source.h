#pragma once

#include <QColor>
#include <QObject>

#include <optional>

// The user's look settings as the theme reads them; the settings service
// provides them. Getters are named as the settings are.
class LookSource : public QObject {
    Q_OBJECT
public:
    enum class ThemeMode { System = 0, Light = 1, Dark = 2 };

    using QObject::QObject;

    virtual ThemeMode themeMode() const = 0;
    virtual int accentIndex() const = 0;
    virtual QColor accent() const = 0;
    virtual int motionLevel() const = 0;
    // The bold-text override; none follows the platform.
    virtual std::optional<bool> boldText() const = 0;

signals:
    void changed();
};
