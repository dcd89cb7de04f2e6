#pragma once

#include <QList>
#include <QWidget>

#include <memory>

namespace zelmo {

class Animation;
class TransformEffect;
class UiDeadline;

// A section that fades in while rising into place once, when it is first
// shown: sections of a screen appear top to bottom, 38 ms apart (at most
// 304 ms late). At motion level 0 it is there at once. Refreshing the screen
// does not replay it; a screen opened anew does.
class Reveal : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 480;
    static constexpr int stepMs = 38;
    static constexpr int defaultRise = 14;

    Reveal(QWidget *child, int index, int rise = defaultRise, QWidget *parent = nullptr);
    ~Reveal() override;

    static int delayFor(int index);

    QWidget *child() const { return m_child; }
    bool hasStarted() const { return m_started; }
    // The eased share shown now: 0 hidden, 1 in place.
    qreal shown() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void begin();
    void apply();

    QWidget *m_child;
    int m_index;
    int m_rise;
    bool m_started = false;
    Animation *m_animation;
    TransformEffect *m_effect;
    std::unique_ptr<UiDeadline> m_delay;
};

// Wraps the control at position i in a Reveal with index i.
QList<QWidget *> revealAll(const QList<QWidget *> &sections);

} // namespace zelmo
