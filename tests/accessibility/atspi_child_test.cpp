#include "screens_rig.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelmo {

// The shell over the small fixture, shown until the file the real-stack
// check names appears (or a minute passes): the check walks it through the
// accessibility bus.
TEST(AtspiChild, ShowTheShell)
{
    const QString done = qEnvironmentVariable("ZELMO_ATSPI_DONE");
    ASSERT_FALSE(done.isEmpty());
    ScreensRig r;
    r.rig.window->setWindowTitle(QStringLiteral("Zelmo accessibility check"));
    r.rig.advance(600);
    QElapsedTimer shown;
    shown.start();
    while (!QFileInfo::exists(done) && shown.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Pages and sheets the check opens settle as the rig's clock moves.
        r.rig.advance(50);
    }
}

} // namespace zelmo
