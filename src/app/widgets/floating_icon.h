#pragma once

#include <QPixmap>
#include <QWidget>

namespace zelmo {

class Animation;

// The app icon in a rounded square; at motion level 3 it bobs and rocks
// gently, once every 7 seconds.
class FloatingIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int periodMs = 7000;
    static constexpr int repaintMs = 50;

    explicit FloatingIcon(int size, QWidget *parent = nullptr);

    bool isFloating() const;
    // The drawing transform at a share of the period (before centring).
    static QTransform transformAt(qreal progress);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void follow();

    int m_size;
    Animation *m_loop;
    QPixmap m_icon;
    qreal m_painted = 0;
};

} // namespace zelmo
