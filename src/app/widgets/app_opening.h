#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// What fills the window from the first moment of start-up: the opening,
// which gives way to the app once start-up delivers it. The app then lives
// inside this widget for the rest of the run.
class AppOpening : public QWidget {
    Q_OBJECT
public:
    explicit AppOpening(QWidget *parent = nullptr);

    // Loads what the opening shows.
    QCoro::Task<> prepare();
    // Whether the opening plays at all (the animation level is above 0).
    void setShow(bool show) { m_show = show; }
    bool shows() const { return m_show; }

    // Start-up's hand-over: the app becomes the content. atOnce skips what
    // is left of the opening.
    void deliver(QWidget *app, bool atOnce);
    QWidget *app() const { return m_app; }

    bool isOver() const { return m_over; }
    // Completes when the opening has ended.
    QCoro::Task<> started();
    // Runs the callback once the opening of the window the widget is in has
    // ended: at once when it has (or when there is none).
    static void whenOver(const QWidget *inside, std::function<void()> callback);

Q_SIGNALS:
    void over();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void finish();

    QPointer<QWidget> m_app;
    bool m_show = true;
    bool m_over = false;
};
