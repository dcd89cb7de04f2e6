#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace zelmo {

class Animation;
class TransformEffect;

// Fades a widget in or out on its look's clock, drawn through its
// TransformEffect (a picture of it, taken once, with what moves inside it
// painted live): the opacity runs on a curve from where it is now, and a
// widget may grow from a smaller size as it shows. A fade that is still
// running turns back from where it is, for the share of the time that is
// left. At its end a widget that came in draws itself again, its effect
// gone; one that went out stays invisible and `done` runs (which may delete
// it later, never at once).
class CrossFade : public QObject {
    Q_OBJECT
public:
    struct Style {
        int ms = 200;
        QEasingCurve in;
        QEasingCurve out;
        // The size, as a share, a widget grows from while it fades in.
        qreal fromScale = 1.0;
        // Off: the duration stays the same when animation is off.
        bool followsMotion = true;
    };

    static void fadeIn(QWidget *widget, const Style &style);
    static void fadeOut(QWidget *widget, const Style &style, std::function<void()> done = {});

    // How much of the widget shows: 0 to 1, 1 when it never faded.
    static qreal shown(const QWidget *widget);
    static bool isFading(const QWidget *widget);

private:
    explicit CrossFade(QWidget *widget);
    static CrossFade *of(const QWidget *widget);
    static CrossFade *on(QWidget *widget);
    void run(qreal to, const Style &style, std::function<void()> done);
    void show(qreal level);
    void finish();

    QWidget *m_widget;
    Animation *m_animation;
    QPointer<TransformEffect> m_effect;
    qreal m_level = 1.0;
    qreal m_fromScale = 1.0;
    bool m_ownsEffect = false;
    std::function<void()> m_done;
};

} // namespace zelmo
