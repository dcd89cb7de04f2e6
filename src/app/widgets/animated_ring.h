#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace zelmo {

class Animation;
class RingsPainter;

// A progress ring of one value with optional content in its middle. It shows
// its first value at once and runs to later values over a second.
class AnimatedRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 1000;

    AnimatedRing(int size, qreal stroke, QList<QColor> colors, QWidget *child = nullptr, QWidget *parent = nullptr);

    void setValue(qreal value);
    qreal value() const { return m_value; }
    qreal shownValue() const;
    void setColors(QList<QColor> colors);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

    RingsPainter painter() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws the ring and its glow again.
    void redraw();

    int m_size;
    qreal m_stroke;
    QList<QColor> m_colors;
    QWidget *m_child;
    Animation *m_animation;
    qreal m_value = 0;
    bool m_set = false;
    // Under the ring, in its parent: the glow at the highest level.
    QPointer<QWidget> m_glow;
};

} // namespace zelmo
