#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace zelmo {

class Animation;

// Content whose entrance plays when it is first sufficiently on screen, and
// only once per run of the app for its id: once it has played it shows its
// end state at once wherever it appears again.
class PlayOnView : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(Animation *animation)>;

    PlayOnView(const QString &id, int durationMs, qreal fraction, Builder builder, QWidget *parent = nullptr);
    ~PlayOnView() override;

    Animation *animation() const { return m_animation; }
    // How many looks ran (at most one per frame however often it scrolls).
    int looks() const { return m_looks; }

    // Visible height of a box of height h whose top is at top, in a window
    // of height H.
    static qreal visibleHeight(qreal top, qreal h, qreal windowHeight);

protected:
    bool event(QEvent *event) override;

private:
    void follow();
    void scheduleLook();
    void look();

    QString m_id;
    int m_duration;
    qreal m_fraction;
    Animation *m_animation;
    QPointer<QAbstractScrollArea> m_scroll;
    bool m_scheduled = false;
    int m_looks = 0;
};

} // namespace zelmo
