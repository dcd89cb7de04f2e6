#pragma once

#include "support/fake_look_source.h"
#include "support/fake_platform_prefs.h"
#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// A window with its own look on a manual clock, for widget tests: nothing
// waits for real time; advance() steps animations and time-outs.
class LookFixture : public ::testing::Test {
protected:
    LookFixture() : look(Look::Parts{&source, &platform, &clock}), window(std::make_unique<QWidget>())
    {
        look.attach(window.get());
        window->resize(400, 600);
    }

    void show()
    {
        window->show();
        QApplication::processEvents();
    }

    void advance(qint64 ms)
    {
        clock.advance(ms);
        QApplication::processEvents();
    }

    // Drains posted events (queued resumptions of coroutines).
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // A press, moves and a release with the left button held between them.
    static void drag(QWidget *widget, QPoint from, QPoint to, int steps = 6)
    {
        auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    FakeLookSource source;
    FakePlatformPrefs platform;
    ManualUiClock clock;
    Look look;
    std::unique_ptr<QWidget> window;
};

} // namespace zelmo
