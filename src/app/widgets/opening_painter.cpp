/*
 * Draws an opening animation, an icon with a ring and a turning arrow over a plain background, as
 * a function of one value from 0 to 1. frameAt turns the value into opacity, scale, ring and turn,
 * and paint draws that frame from its arguments. The widget holds the value, the picture and a
 * scaled copy of it, repaints when they change, and reports a mouse press as a tap.
 */
#include "widgets/opening_painter.h"

#include "core/curves.h"
#include "widgets/look.h"
#include "widgets/painter_layer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

constexpr qreal pi = std::numbers::pi;

const QEasingCurve &popCurve()
{
    // Overshoots before it settles.
    static const QEasingCurve curve = Curves::cubic(0.2, 1.3, 0.4, 1.0);
    return curve;
}

const QEasingCurve &ringCurve()
{
    static const QEasingCurve curve = Curves::cubic(0.42, 0.1, 0.16, 1.0);
    return curve;
}

const QEasingCurve &easeIn()
{
    static const QEasingCurve curve = Curves::easeInCubic();
    return curve;
}

const QEasingCurve &easeOut()
{
    static const QEasingCurve curve = Curves::easeOut();
    return curve;
}

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = Curves::easeInOut();
    return curve;
}

QColor white(qreal opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The icon in design units around the origin: picture, ring and arrow.
void paintIcon(QPainter &p, const OpeningPainter::Frame &f, const QImage &picture)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(-512, -512, 1024, 1024), picture);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(white(0.218), 77));
    p.drawEllipse(QPointF(0, 0), 256, 256);
    if (f.ring > 0) {
        // Angles clockwise from 3 o'clock; Qt's run the other way. The tail
        // leaves twelve o'clock once round while the head goes twice.
        const qreal startDegrees = (f.ring * 2 * pi - pi / 2) * 180 / pi;
        // At ring 0.25 the tail is at 0 degrees, three o'clock, and the sweep of 90 puts the head
        // at six o'clock. At ring 1 the tail is back at twelve and the sweep of 360 closes the
        // circle.
        const qreal sweepDegrees = f.ring * 360;
        const QRectF circle(-256, -256, 512, 512);
        QPainterPath arc;
        arc.arcMoveTo(circle, -startDegrees);
        arc.arcTo(circle, -startDegrees, -sweepDegrees);
        p.setPen(roundPen(Qt::white, 77));
        p.drawPath(arc);
    }
    // Turned only after the ring is drawn, so the turn moves the arrow alone.
    p.rotate(f.turn * 360);
    p.setPen(roundPen(Qt::white, 59));
    p.drawPath(OpeningPainter::arrow());
}

} // namespace

OpeningPainter::OpeningPainter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // A picture only: nothing for a screen reader to say.
    setAccessibleName(QString());
}

// Gives how far v has come from a to b, held within 0 and 1: 0.8 between 0.75 and 1 gives 0.2.
// Equal ends make a step instead of a division by zero.
qreal OpeningPainter::part(qreal v, qreal a, qreal b)
{
    if (b == a)
        return v < a ? 0 : 1;
    return std::clamp((v - a) / (b - a), 0.0, 1.0);
}

// The frame follows from t alone. The icon fades in by 0.2 and pops from scale 0.8 to 1 by 0.34;
// from 0.75 on it grows to 1.5 while it and the background fade out.
OpeningPainter::Frame OpeningPainter::frameAt(qreal t)
{
    Frame f;
    f.exit = easeInOut().valueForProgress(part(t, 0.75, 1));
    f.opacity = (1 - f.exit) * easeOut().valueForProgress(part(t, 0, 0.2));
    const qreal pop = popCurve().valueForProgress(part(t, 0, 0.34));
    const qreal grow = easeIn().valueForProgress(part(t, 0.75, 1));
    f.scale = 0.8 + 0.2 * pop + 0.5 * grow;
    f.ring = ringCurve().valueForProgress(part(t, 0, 0.75));
    const qreal p = part(t, 0, 0.75);
    const qreal spin = ringCurve().valueForProgress(part(p, 0, 0.88));
    // Half a sine wave, zero at both ends, so the arrow still finishes on one whole turn. Its
    // peak, at p 0.81, adds 0.035 of a turn, or 12.6 degrees.
    const qreal wobble = std::sin(pi * part(p, 0.62, 1));
    f.turn = spin + 0.035 * wobble;
    return f;
}

const QPainterPath &OpeningPainter::arrow()
{
    static const QPainterPath path = [] {
        QPainterPath a;
        a.moveTo(0, 102);
        a.lineTo(0, -111);
        a.moveTo(-85, -17);
        a.lineTo(0, -111);
        a.lineTo(85, -17);
        return a;
    }();
    return path;
}

QColor OpeningPainter::background(const QWidget *widget)
{
    return Look::of(widget).platformIsDark() ? QColor(Qt::black) : QColor::fromRgba(0xFFF2F2F7);
}

void OpeningPainter::paint(QPainter &p, const QSizeF &canvas, qreal middle, qreal value, const QColor &background,
                           const QImage &picture)
{
    const Frame f = frameAt(value);
    QColor fill = background;
    fill.setAlphaF(float(background.alphaF() * (1 - f.exit)));
    if (fill.alpha() > 0)
        p.fillRect(QRectF(QPointF(0, 0), canvas), fill);
    if (f.opacity <= 0)
        return;

    p.save();
    p.translate(canvas.width() / 2, middle);
    const qreal s = f.scale * unitScale;
    p.scale(s, s);
    // The icon fades as one, so the ring does not show the picture through
    // it.
    PainterLayer::draw(p, QRectF(-520, -520, 1040, 1040), f.opacity,
                       [&f, &picture](QPainter &layer) { paintIcon(layer, f, picture); });
    p.restore();
}

// The opaque attribute is brought up to date before the repaint is asked for, so it fits the frame
// that will be drawn.
void OpeningPainter::setValue(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateOpaque();
    update();
}

void OpeningPainter::setAppBelow(bool below)
{
    m_appBelow = below;
    updateOpaque();
}

void OpeningPainter::updateOpaque()
{
    // While the background is whole nothing below needs painting.
    const bool opaque = !m_appBelow && frameAt(m_value).exit <= 0;
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void OpeningPainter::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaled = QImage();
    update();
}

const QImage &OpeningPainter::scaledPicture(qreal ratio)
{
    if (m_picture.isNull())
        return m_picture;
    // Scaled once, with area averaging, to twice the icon's size at rest:
    // smooth filtering from there looks clean at every frame's size.
    const int side = int(std::ceil(2 * 1024 * unitScale * ratio));
    // Scaled again only when the side differs, as after a change of pixel ratio. setPicture
    // empties m_scaled, so a new picture never meets the old copy.
    if (m_scaled.width() != side)
        m_scaled = m_picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_scaled;
}

// The window's middle in this widget's own coordinates: in a window 800 high, a widget 50 below
// the top gets 350.
qreal OpeningPainter::middle() const
{
    const QWidget *top = window();
    return top->height() / 2.0 - mapTo(top, QPoint(0, 0)).y();
}

void OpeningPainter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, size(), middle(), m_value, background(this), scaledPicture(devicePixelRatioF()));
}

void OpeningPainter::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT tapped();
}

void OpeningPainter::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

// The base class would treat a double click as another press and so emit tapped a second time.
void OpeningPainter::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

bool OpeningPainter::event(QEvent *event)
{
    // The background colour depends on the look, so a change of look needs a repaint.
    if (event->type() == Look::changeEvent())
        update();
    return QWidget::event(event);
}

} // namespace zelmo
