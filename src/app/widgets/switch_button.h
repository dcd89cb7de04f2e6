#pragma once

#include <QAbstractButton>

namespace zelmo {

class Animation;

// The on/off switch of settings rows: a white thumb on a green track when on
// and a grey one when off.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int slideMs = 180;

    explicit SwitchButton(QWidget *parent = nullptr);

    // Sets the state without an animation (when the screen is rebuilt).
    void setCheckedNow(bool on);
    qreal thumbPosition() const;

    QSize sizeHint() const override { return QSize(51, 31); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Animation *m_thumb;
};

} // namespace zelmo
