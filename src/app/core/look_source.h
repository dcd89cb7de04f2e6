#pragma once

#include "core/theme_mode.h"

#include <QColor>
#include <QObject>

#include <optional>

namespace zelmo {

// The user's look settings as the theme reads them; the settings service
// provides them. Getters are named as the settings are.
class LookSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ThemeMode themeMode() const = 0;
    virtual int accentIndex() const = 0;
    virtual QColor accent() const = 0;
    virtual int motionLevel() const = 0;
    // The bold-text override; none follows the platform.
    virtual std::optional<bool> boldText() const = 0;
    // The day weeks begin on in the date picker, 1 Monday ... 7 Sunday.
    virtual int weekStart() const { return 1; }

Q_SIGNALS:
    void changed();
};

} // namespace zelmo
