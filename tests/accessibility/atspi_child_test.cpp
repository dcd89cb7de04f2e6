#include "screens_rig.h"
#include "widgets/message_host.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmo {

// The shell over the small fixture, shown until the file the real-stack
// check names appears (or a minute passes): the check walks it through the
// accessibility bus, and asks for a message bar with a file beside it.
TEST(AtspiChild, ShowTheShell)
{
    const QString done = qEnvironmentVariable("ZELMO_ATSPI_DONE");
    ASSERT_FALSE(done.isEmpty());
    ScreensRig r;
    r.rig.window->setWindowTitle(QStringLiteral("Zelmo accessibility check"));
    r.rig.advance(600);
    QElapsedTimer shown;
    shown.start();
    QElapsedTimer step;
    step.start();
    bool barShown = false;
    while (!QFileInfo::exists(done) && shown.elapsed() < 60000) {
        // The check asks for a message bar to hear it read out.
        if (!barShown && QFileInfo::exists(done + QStringLiteral(".bar"))) {
            BarMessage offer;
            offer.text = QStringLiteral("Task deleted");
            offer.actionLabel = QStringLiteral("Undo");
            offer.durationMs = 60000;
            r.rig.navigator->messages()->replace(offer);
            barShown = true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The rig's clock keeps to the wall's: pages and sheets the check
        // opens settle, a bar stays its time.
        r.rig.advance(std::max<qint64>(1, step.restart()));
    }
}

} // namespace zelmo
