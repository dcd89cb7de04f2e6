#pragma once

#include "widgets/companion.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

class QPainter;
class QWidget;

namespace zelmo {

// Draws a widget through a transform about its centre (a 3-D lean, a rise,
// a growth), at an opacity and optionally clipped, while it stays the real
// widget for the focus, the keys, the mouse and its layout. While it moves,
// the widget does not draw itself (its updates are held): a stand-in just
// above it paints a picture of it taken once, with the moving widgets inside
// it painted live on top. At rest (no transform, full opacity) the stand-in
// goes and the widget draws itself again. Qt's graphics effects cannot be
// nested and render the widget again in every paint, so none is used.
//
// Lives as a child of its widget, one per widget. Delete it at rest or with
// its widget.
class TransformEffect : public QObject {
    Q_OBJECT
public:
    explicit TransformEffect(QWidget *target);
    ~TransformEffect() override;

    // The effect of a widget, if it has one.
    static TransformEffect *of(const QWidget *target);

    // The transform is applied about the centre of the widget.
    void setTransform(const QTransform &transform);
    void setOpacity(qreal opacity);
    // How far the drawing may reach outside the widget.
    void setMargin(qreal margin);
    // Clips the moving picture to a rounded-superellipse shape with smooth
    // edges; topOnly rounds the top corners only. At rest the widget draws
    // itself and shapes itself (a mask).
    void setClip(qreal radius, bool topOnly = false);

    QTransform transform() const { return m_transform; }
    qreal opacity() const { return m_opacity; }
    QWidget *target() const { return m_target; }
    // True while the stand-in draws the widget.
    bool isDrawnApart() const { return m_standIn; }
    // Takes the picture again, for content that changed while it moves;
    // later: on the next turn of the event loop.
    void refresh();
    void refreshLater();

    // The frame as it stands, the widget's top left at the origin.
    void paintFrame(QPainter &painter) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void rest();
    void hold(bool on);
    void takePicture();
    QPixmap composed() const;
    QList<TransformEffect *> movingInside() const;
    // The nearest moving effect of a widget around this one.
    TransformEffect *movingOuter() const;
    void refreshOuters();

    QWidget *m_target;
    QPointer<Companion> m_standIn;
    QPixmap m_picture;
    QTransform m_transform;
    qreal m_opacity = 1.0;
    int m_margin = 0;
    qreal m_clipRadius = -1;
    bool m_clipTopOnly = false;
    bool m_held = false;
    bool m_stale = true;
    bool m_refreshing = false;
};

} // namespace zelmo
