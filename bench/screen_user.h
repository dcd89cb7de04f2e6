#pragma once

// The user of the app's run in the screen benchmark: from the start until
// the home shell shows, memory at rest, a minute without input, then pages
// opened from the sidebar, Tasks and Notes scrolled by the wheel, a task
// ticked off, every page visited and memory again. Input goes to the real
// window as the platform's does (mouse events through Qt's window system
// interface, wheel events to the window as spontaneous ones); every figure
// is printed as it is taken.

#include "screen_meter.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QMainWindow;

namespace zelmo {

class AppMain;

struct UserOptions {
    int restMs = 3000;
    int idleMs = 60000;
    // Wheel notches down, then as many back up.
    int notches = 40;
    // How long a step waits at most for the frames to stop, and the quiet
    // that says they have.
    int settleMs = 3000;
    int quietMs = 150;
    bool listGaps = false;
    // A picture of the window after each step, when a folder is given.
    QString shots;
};

struct UserRun {
    AppMain &app;
    QMainWindow &window;
    ScreenMeter::TickMeter &meter;
    UserOptions options;
    // The pages opened so far.
    QList<int> visited;
};

// The exit code: 0, or 3 when the home shell did not show.
QCoro::Task<int> useTheApp(UserRun &run);

} // namespace zelmo
