/*
 * Draws a countdown ring whose fill is computed from its window's clock at each paint, so no
 * progress is stored. Frames are requested while the ring is shown and released when it hides or
 * is destroyed.
 */
#include "widgets/time_ring.h"

#include "widgets/look.h"
#include "widgets/silent_widget.h"
#include "widgets/ui_clock.h"

#include <QPainter>

namespace zelmo {

TimeRing::TimeRing(int durationMs, QWidget *parent) : QWidget(parent), m_duration(durationMs)
{
    // The countdown carries no meaning for screen readers.
    silenceForScreenReaders(staticMetaObject.className(), QAccessible::Indicator);
    setFixedSize(18, 18);
    setAccessibleName(QString());
}

TimeRing::~TimeRing()
{
    if (m_clock)
        m_clock->releaseFrames(this);
}

qreal TimeRing::value() const
{
    if (!m_clock)
        return 1;
    // With a duration of 4000, 1000 ms after the start gives 0.75; past the end it stays 0.
    return std::clamp(1.0 - qreal(m_clock->nowMs() - m_start) / m_duration, 0.0, 1.0);
}

void TimeRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing sets the start, so time spent hidden still counts when the ring is
    // shown again.
    if (!m_clock) {
        // The countdown starts when the bar appears, on its window's clock.
        m_clock = &Look::of(this).clock();
        m_start = m_clock->nowMs();
        connect(m_clock, &UiClock::frame, this, qOverload<>(&QWidget::update));
    }
    m_clock->wantFrames(this);
}

void TimeRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_clock)
        m_clock->releaseFrames(this);
}

void TimeRing::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 2.5;
    // The pen straddles its path, so half a stroke of inset keeps the ring inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const QColor ink = look.ink(Ink::OnInverseSurface);
    QColor track = ink;
    track.setAlphaF(0.2f);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(box);
    const qreal v = value();
    if (v > 0) {
        painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::FlatCap));
        // From twelve o'clock, clockwise: Qt's angles run the other way.
        painter.drawArc(box, 90 * 16, -int(v * 360 * 16));
    }
}

} // namespace zelmo
