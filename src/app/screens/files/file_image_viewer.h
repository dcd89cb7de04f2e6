#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace zelmo {

class IconButton;

// A picture from the vault, fitted into the view: the wheel, "+" and "-"
// zoom about the pointer (or the centre), dragging or the arrow keys pan,
// "0" fits it again. The close button closes the dialog it is shown in.
class FileImageViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal maxZoom = 16;

    explicit FileImageViewer(const QString &path, QWidget *parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    void zoomBy(qreal factor, QPointF about);
    void panBy(QPointF delta);
    void fit();
    IconButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The picture's place at zoom 1: fitted into the view, centred.
    QRectF fitted() const;
    QRectF shown() const;

    QImage m_image;
    IconButton *m_close;
    qreal m_zoom = 1;
    QPointF m_pan;
    QPointF m_dragFrom;
};

} // namespace zelmo
