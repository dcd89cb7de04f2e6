#pragma once

#include <QObject>

namespace zelmo {

// The platform's display preferences that the theme and the animation level
// follow.
class PlatformPrefs : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool darkMode() const = 0;
    // The factor the user's text size setting applies to every font.
    virtual qreal textScale() const = 0;
    virtual bool boldText() const = 0;
    // True when the user asked for animations to be turned off.
    virtual bool reducesMotion() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace zelmo
