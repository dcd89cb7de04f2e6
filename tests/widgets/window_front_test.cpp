/*
 * Checks that bringToFront() makes a minimized or hidden window visible again and keeps it normal,
 * maximized or full screen as it was.
 */
#include "widgets/window_front.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace zelmo {

TEST(WindowFront, ComesBackInTheStateItHad)
{
    const struct {
        // Only the minimized flag may go: maximized and minimized together come back as maximized,
        // and minimized alone as no state.
        Qt::WindowStates before;
        Qt::WindowStates after;
    } cases[] = {{Qt::WindowMaximized, Qt::WindowMaximized},
                 {Qt::WindowNoState, Qt::WindowNoState},
                 {Qt::WindowMaximized | Qt::WindowMinimized, Qt::WindowMaximized},
                 {Qt::WindowMinimized, Qt::WindowNoState},
                 {Qt::WindowFullScreen, Qt::WindowFullScreen}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.before));
        QMainWindow window;
        window.setWindowState(c.before);
        window.show();
        QApplication::processEvents();
        bringToFront(&window);
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        // The active flag is masked out because the platform decides whether a window gets
        // activated.
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.after);
    }
    // A window hidden in the tray comes back too.
    QMainWindow hidden;
    hidden.showMaximized();
    // Hiding leaves the window state alone, so the maximized flag is still there to come back to.
    hidden.hide();
    bringToFront(&hidden);
    EXPECT_TRUE(hidden.isVisible());
    EXPECT_TRUE(hidden.isMaximized());
}

} // namespace zelmo
