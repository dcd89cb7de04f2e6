#pragma once

class QWidget;

namespace zelmo {

struct CelebrateOptions {
    // A big success: the party popper in place of a burst.
    bool big = false;
    // Off where the caller has given its own haptic already.
    bool buzz = true;
};

// The reward for ticking something off, called from the event handler of
// the control that was tapped while it is still shown: a haptic (unless
// buzz is off) and, from animation level 2, a burst of particles out of the
// control or, when big, the party popper (its large form at level 3), over
// the control's window. It returns at once; the effects run on their own.
// Outside a navigator only the haptic is given.
void celebrate(QWidget *tapped, CelebrateOptions options = {});

} // namespace zelmo
