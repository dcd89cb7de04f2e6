/*
 * Lets a coroutine wait for a widget's next paint: a watcher filters the widget's events,
 * completes on a paint event and then deletes itself.
 */
#include "widgets/next_frame.h"

#include "core/completion.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace zelmo {

namespace {

class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, Completion<bool> done) : QObject(widget), m_done(std::move(done))
    {
        widget->installEventFilter(this);
    }
    // The widget is the watcher's parent, so destroying it before it paints ends the wait here.
    ~PaintWatch() override { m_done.complete(false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Finish once this paint has run: the completion resumes from the
            // event loop.
            m_done.complete(true);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Completion<bool> m_done;
};

} // namespace

QCoro::Task<> nextFrame(QWidget *widget)
{
    Completion<bool> done;
    if (!widget || !widget->isVisible()) {
        done.complete(false);
    } else {
        new PaintWatch(widget, done);
        // Asks for the paint; a widget with nothing to redraw could otherwise keep the caller
        // waiting.
        widget->update();
    }
    co_await done;
}

} // namespace zelmo
