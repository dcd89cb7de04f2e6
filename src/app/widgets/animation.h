#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace zelmo {

class UiClock;

// A value running from one number to another over a duration on the UI clock
// of its owner's look. A duration of 0 (motion off) jumps to the end at once.
class Animation : public QObject {
    Q_OBJECT
public:
    explicit Animation(QWidget *owner, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear));
    ~Animation() override;

    void setCurve(const QEasingCurve &curve) { m_curve = curve; }
    void setLooping(bool on) { m_looping = on; }

    // Runs from `from` to `to` over ms.
    void start(qreal from, qreal to, int ms);
    // Runs from the value shown now.
    void animateTo(qreal to, int ms) { start(value(), to, ms); }
    // Stops where it is, or jumps to a value.
    void stop();
    void jumpTo(qreal value);

    // The eased value, and the linear share of the time that has run.
    qreal value() const;
    qreal progress() const;
    qreal target() const { return m_to; }
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void valueChanged(qreal value);
    void finished();

private:
    void onFrame(qint64 now);
    UiClock &clock() const;

    QPointer<QWidget> m_owner;
    QPointer<UiClock> m_clock;
    QEasingCurve m_curve;
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_progress = 1;
    qint64 m_start = 0;
    int m_duration = 0;
    bool m_running = false;
    bool m_looping = false;
};

} // namespace zelmo
