#pragma once

#include "widgets/confetti.h"

#include <QColor>
#include <QList>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace zelmo {

class Animation;

// The app's big reward: for three seconds two poppers rise from the bottom
// corners, pop and throw confetti across the window. It lies in the
// navigator's effect layer, over every page, dialog and sheet and under the
// lock screen, lets every click through, and deletes itself when it ends.
class PartyPopper : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 3000;

    // colors must not be empty. onFire runs once, at the pop. It starts at
    // once, on the clock of the look of the window the parent is in.
    PartyPopper(Confetti confetti, QList<QColor> colors, std::function<void()> onFire, QWidget *parent = nullptr);
    ~PartyPopper() override;

    // The share of the three seconds that has run.
    qreal progress() const;
    bool hasFired() const { return m_fired; }
    const Confetti &confetti() const { return m_confetti; }

Q_SIGNALS:
    // At the end of the three seconds, just before it deletes itself.
    void done();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints where the pieces were and where they are now, and no more of
    // what lies beneath.
    void onProgress();

    Confetti m_confetti;
    QList<QColor> m_colors;
    std::function<void()> m_onFire;
    Animation *m_run;
    bool m_fired = false;
    QRegion m_drawn;
};

// Shows a party popper over the window of the control (large: more pieces)
// with fresh random confetti and returns it at once; none when the control
// is in no navigator.
PartyPopper *showPartyPopper(QWidget *context, bool large, QList<QColor> colors, std::function<void()> onFire = {});

} // namespace zelmo
