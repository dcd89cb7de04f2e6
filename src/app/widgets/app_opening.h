#pragma once

#include "core/completion.h"
#include "widgets/opening_painter.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace zelmo {

class Animation;

// What fills the window from the first moment of start-up: the app icon pops
// in, its ring fills while the arrow turns once, and when start-up hands the
// app over the icon swells and fades while the background dissolves into the
// app's first screen. The app then lives inside this widget for the rest of
// the run, on a layer of its own under the opening's.
//
// The sequence starts when the widget is first shown (or the app is handed
// over, for a window that is never shown); setShow() must come before.
class AppOpening : public QWidget {
    Q_OBJECT
public:
    static constexpr int firstPhaseMs = 1100;
    static constexpr int finishMs = 360;
    // started() completes after this long at the latest.
    static constexpr int startedCapMs = 5000;
    // A frame that is not painted in this time (a minimised window) does not
    // hold the opening up.
    static constexpr int frameCapMs = 250;
    static constexpr const char *pictureFile = ":/icon_base.png";

    enum class State { Preparing, Opening, Waiting, Finishing, Over };

    explicit AppOpening(QWidget *parent = nullptr);
    ~AppOpening() override;

    // Loads and decodes the icon's picture, once; a picture that cannot be
    // read is logged and the opening plays without it.
    QCoro::Task<> prepare(QString path = QString::fromLatin1(pictureFile));
    const QImage &picture() const { return m_picture; }

    // Whether the opening plays (start-up passes: the animation level is
    // above 0). It plays only when the desktop does not ask for no animation
    // either.
    void setShow(bool show) { m_show = show; }
    bool shows() const { return m_show; }

    // Start-up's hand-over, once: the app becomes the content. atOnce ends
    // the opening without its finish (a quick-add request is waiting).
    void deliver(QWidget *app, bool atOnce);
    // The app once it is in its layer.
    QWidget *app() const { return m_app; }
    // Ends the wait of the first phase early (what a tap does).
    void skip();

    State state() const { return m_state; }
    // The opening's progress, 0 to 1: 0.75 at rest, 1 when dissolved.
    qreal progress() const;
    bool isRunning() const { return m_running; }
    bool isOver() const { return m_state == State::Over; }
    // The opening's layer while it is on screen.
    OpeningPainter *layer() const { return m_layer; }

    // Completes once the opening is over, or after 5 seconds at the latest.
    QCoro::Task<> started();
    // Runs the action once the opening that `inside` is part of is over: at
    // once when no opening is running. Actions run in the order given.
    static void whenOver(const QWidget *inside, std::function<void()> action);

Q_SIGNALS:
    void over();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Boot {
        QPointer<QWidget> app;
        bool atOnce = false;
    };

    void start();
    QCoro::Task<> run();
    QCoro::Task<> frame();
    void place(QWidget *app);
    void end();
    void logPictureFailure();
    static AppOpening *runningFor(const QWidget *inside);

    bool m_show = true;
    bool m_started = false;
    bool m_delivered = false;
    bool m_running = false;
    State m_state = State::Preparing;
    QImage m_picture;
    std::exception_ptr m_pictureFailure;
    Animation *m_progress;
    QPointer<OpeningPainter> m_layer;
    QPointer<QWidget> m_app;
    QPointer<QWidget> m_pendingApp;
    Completion<Boot> m_boot;
    Completion<bool> m_firstWait;
    Completion<bool> m_finishWait;
    QList<std::function<void()>> m_waiting;
};

} // namespace zelmo
