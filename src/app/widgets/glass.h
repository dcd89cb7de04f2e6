#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zelmo {

// The card surface of the app: a rounded-superellipse card of the theme's
// card colour around its content. With a tap action (setTappable) the whole
// card highlights when pressed and emits tapped(); without it it is inert.
class Glass : public QWidget {
    Q_OBJECT
public:
    explicit Glass(QWidget *child = nullptr, QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setInset(const QMargins &inset);
    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }
    void setTappable(bool on);
    bool isTappable() const { return m_tappable; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QWidget *m_child = nullptr;
    qreal m_radius = 20;
    bool m_tappable = false;
    bool m_pressed = false;
};

} // namespace zelmo
