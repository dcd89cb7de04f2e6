#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zelmo {

class Animation;

// A number that runs to each new value from the one on screen, over 800 ms
// with ease-out-cubic (jumping at motion level 0). Its first value shows at
// once.
class CountTween : public QObject {
    Q_OBJECT
public:
    static constexpr int durationMs = 800;

    explicit CountTween(QWidget *owner);

    void setValue(double value);
    double value() const { return m_value; }
    double shown() const;

Q_SIGNALS:
    void changed();

private:
    QWidget *m_owner;
    Animation *m_animation;
    double m_value = 0;
    bool m_set = false;
};

} // namespace zelmo
