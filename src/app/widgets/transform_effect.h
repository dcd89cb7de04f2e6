#pragma once

#include <QGraphicsEffect>
#include <QTransform>

namespace zelmo {

// Draws a widget through a transform about its centre (a 3-D lean, a float,
// a rise), at an opacity and optionally clipped, while it stays a real,
// clickable widget. Qt cannot nest effects that both draw through a pixmap,
// so one widget carries one effect with all of these.
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit TransformEffect(QObject *parent = nullptr);

    // The transform is applied about the centre of the widget.
    void setTransform(const QTransform &transform);
    void setOpacity(qreal opacity);
    // How far the drawing may reach outside the widget.
    void setMargin(qreal margin);
    // Clips the widget to a rounded-superellipse shape with smooth edges
    // (which a widget mask cannot give); topOnly rounds the top corners only.
    void setClip(qreal radius, bool topOnly = false);

    QTransform transform() const { return m_transform; }
    qreal opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    QTransform m_transform;
    qreal m_opacity = 1.0;
    qreal m_margin = 0;
    qreal m_clipRadius = -1;
    bool m_clipTopOnly = false;
};

} // namespace zelmo
