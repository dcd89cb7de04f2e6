#pragma once

#include <QAbstractButton>

namespace zelmo {

class Animation;
class SoundService;

// One key of the PIN pad: a digit with its letters, the delete key (an
// icon, no disc at rest) or the blank cell. It never takes the focus; the
// pad does. A press clicks, turns the disc to the accent and, with motion
// on, sends out a ring and shrinks the key a little.
class PinPadKey : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cellWidth = 88;
    static constexpr int cellHeight = 80;
    static constexpr int disc = 72;
    static constexpr int pressMs = 55;
    static constexpr int releaseMs = 260;
    static constexpr int waveMs = 420;

    // An empty digit and no icon make the blank cell.
    PinPadKey(const QString &digit, const QString &letters, const QString &icon, SoundService *sound,
              QWidget *parent = nullptr);

    QString digit() const { return m_digit; }
    bool isBlank() const { return m_digit.isEmpty() && m_icon.isEmpty(); }
    bool isGhost() const { return !m_icon.isEmpty(); }
    // 0 at rest, 1 fully pressed.
    qreal pressValue() const;
    bool isWaveRunning() const;
    // How much smaller the key is drawn now (0 to 0.13).
    qreal shrink() const;

    QSize sizeHint() const override { return QSize(cellWidth, cellHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onPressed();
    void onReleased();
    void onPressValue();
    void springBack();
    void paintWave(QPainter &painter, const QPointF &centre) const;

    QString m_digit;
    QString m_letters;
    QString m_icon;
    SoundService *m_sound;
    Animation *m_press;
    Animation *m_wave;
    bool m_held = false;
};

} // namespace zelmo
