#pragma once

class QWidget;

namespace zelmo {

// The vibrations that answer what the user did, set per window: the app
// sets one that reads its settings; a window without one stays still.
class Haptics {
public:
    virtual ~Haptics() = default;

    // The short tick of a thing done.
    virtual void done() = 0;
    // The pattern of a big success.
    virtual void win() = 0;

    // The haptics of the window a control is in, if any.
    static Haptics *of(const QWidget *context);
    // nullptr removes them.
    static void set(QWidget *window, Haptics *haptics);
};

} // namespace zelmo
