#pragma once

class QWidget;

namespace zelmo {

// Shows the window and brings it to the front in the state it had: only a
// minimised one changes (showNormal would un-maximise a maximised one).
void bringToFront(QWidget *window);

} // namespace zelmo
