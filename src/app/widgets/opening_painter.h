#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

class QPainter;

namespace zelmo {

// The opening's own layer: it covers the window, paints the icon with its
// ring and arrow at the opening's progress (0 to 1) over the background, and
// takes every tap so that nothing below it gets one.
class OpeningPainter : public QWidget {
    Q_OBJECT
public:
    // The icon is designed on a 1024-unit square; at rest it is 104 logical
    // pixels wide.
    static constexpr qreal unitScale = 0.1015625;
    // Where the first phase ends and the finish begins.
    static constexpr qreal restValue = 0.75;

    explicit OpeningPainter(QWidget *parent = nullptr);

    void setValue(qreal value);
    qreal value() const { return m_value; }
    void setPicture(const QImage &picture);
    // With the app below, the layer lets it be painted even while the
    // background hides it, so the app's first paint is done before the finish.
    void setAppBelow(bool below);

    // The progress of v through the window from a to b, clamped to 0..1:
    // every timing of the opening and of the day clock is cut out of a
    // longer timeline with it.
    static qreal part(qreal v, qreal a, qreal b);

    // What the picture shows at a progress value.
    struct Frame {
        qreal exit;    // the background's dissolve, 0 to 1
        qreal opacity; // of the icon as a whole
        qreal scale;   // of the icon against its size at rest
        qreal ring;    // share of the ring that is closed
        qreal turn;    // the arrow's turn, in turns
    };
    static Frame frameAt(qreal value);

    // Paints the whole picture on a canvas whose icon sits on the line
    // `middle`; the picture may be null.
    static void paint(QPainter &painter, const QSizeF &canvas, qreal middle, qreal value, const QColor &background,
                      const QImage &picture);
    // Black on a dark desktop, else the light grouped background.
    static QColor background(const QWidget *widget);
    // The arrow, in design units: the shaft and the chevron.
    static const QPainterPath &arrow();

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    qreal middle() const;
    void updateOpaque();
    const QImage &scaledPicture(qreal devicePixelRatio);

    qreal m_value = 0;
    bool m_appBelow = false;
    QImage m_picture;
    QImage m_scaled;
};

} // namespace zelmo
