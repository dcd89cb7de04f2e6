#pragma once

// A frame of a wheel scroll over a page, as the user scrolls: the wheel
// event, the layout and the rows it brings into view, and the window's
// repaint of what moved.

#include "bench_support.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

namespace zelmo::BenchSupport {

inline void wheelNotch(QScrollArea *area)
{
    QWidget *viewport = area->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QApplication::processEvents();
}

// Times one notch down the page in a window shown for it (hidden again
// after), a few untimed notches after the show so that rows scrolled past
// are there to be bound again, as in a scroll under way. Near the end it
// starts again a quarter of the way down. The scene keeps the window and
// the page alive.
inline Side scrollFrame(std::shared_ptr<void> scene, QWidget *window, QScrollArea *area)
{
    return [scene, window, area](Stopwatch &watch) {
        window->show();
        QApplication::processEvents();
        QScrollBar *bar = area->verticalScrollBar();
        if (bar->value() > bar->maximum() - 2000)
            bar->setValue(bar->maximum() / 4);
        for (int i = 0; i < 4; ++i)
            wheelNotch(area);
        watch.start();
        wheelNotch(area);
        watch.stop();
        window->hide();
    };
}

} // namespace zelmo::BenchSupport
