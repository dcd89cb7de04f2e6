/*
 * Turns the parts' values into arcs and label positions for the current progress, and paints them.
 * The constructor adds up the values and lays out the labels; arcs() and labelPlaces() then each
 * walk the parts from twelve o'clock, adding the same shares, and hold them against the angle from
 * revealed(). Both return nothing while the total or the progress is not above 0, so neither
 * divides by a zero total. paint() draws the arcs before the labels, so the labels lie on top.
 */
#include "widgets/ring_painter.h"

#include "core/curves.h"
#include "core/type_scale.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

constexpr qreal fullTurn = 2 * std::numbers::pi;
// How far past a segment's middle the sweep runs while its label pops in.
constexpr qreal popSpan = 0.9;

// QPainter::drawArc() takes sixteenths of a degree: a quarter turn, pi / 2, becomes 90 * 16 =
// 1440.
int sixteenths(qreal radians)
{
    return int(std::lround(radians * 180 / std::numbers::pi * 16));
}

} // namespace

RingPainter::RingPainter(RingParts parts) : m_parts(std::move(parts))
{
    for (const RingPart &part : m_parts)
        m_total += part.value;
    m_font = QFont(QString::fromLatin1(TypeScale::textFamily));
    m_font.setPixelSize(int(labelPixels));
    m_font.setWeight(QFont::Bold);
    for (const RingPart &part : m_parts) {
        if (part.label.isEmpty()) {
            // The empty entry keeps m_labels in step with m_parts, so one index serves both.
            m_labels.append(std::nullopt);
            continue;
        }
        QStaticText text(part.label);
        text.setTextFormat(Qt::PlainText);
        text.setTextWidth(-1);
        // The layout uses the same font that paint() sets, so labelSize() has the right size
        // before anything is drawn.
        text.prepare(QTransform(), m_font);
        m_labels.append(std::move(text));
    }
}

qreal RingPainter::revealed() const
{
    if (progress <= 0)
        return 0;
    // At 1 the curve is bypassed, so the sweep ends at exactly a full turn.
    const qreal sweep = progress >= 1 ? 1 : Curves::cubic(0.33, 0, 0.12, 1).valueForProgress(progress);
    return sweep * fullTurn;
}

qreal RingPainter::scale() const
{
    const qreal grow = progress >= 1 ? 1 : Curves::easeOutCubic().valueForProgress(std::max(progress, 0.0));
    return 0.9 + 0.1 * grow;
}

QList<RingPainter::Arc> RingPainter::arcs(const QSizeF &size) const
{
    QList<Arc> drawn;
    if (m_total <= 0 || progress <= 0)
        return drawn;
    const qreal r = radius(size);
    const qreal shown = revealed();
    // The gap is a length along the circle; divided by the radius it is an angle, and each segment
    // gives up half of it at both ends. At radius 100 that is 3 / 100 / 2 = 0.015 radians. A lone
    // part gives up nothing, so its ring closes.
    const qreal half = m_parts.size() >= 2 && r > 0 ? gap / r / 2 : 0;
    qreal start = 0;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        const qreal end = start + m_parts[i].value / m_total * fullTurn;
        const qreal from = start + half;
        const qreal to = std::min(end - half, shown);
        // Drops a segment the sweep has not reached yet, and one too narrow to outlast its gap.
        if (to > from)
            drawn.append({i, from, to});
        start = end;
    }
    return drawn;
}

QList<RingPainter::LabelPlace> RingPainter::labelPlaces(const QSizeF &size) const
{
    QList<LabelPlace> places;
    if (m_total <= 0 || progress <= 0)
        return places;
    const qreal r = radius(size);
    const qreal shown = revealed();
    qreal start = 0;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        const qreal share = m_parts[i].value / m_total * fullTurn;
        const qreal middle = start + share / 2;
        // Moves on before the skip below, since a part without a label still takes up its angle.
        start += share;
        if (!m_labels[i])
            continue;
        const qreal pop = std::clamp((shown - middle) / popSpan, 0.0, 1.0);
        if (pop <= 0)
            continue;
        const qreal grown = pop < 1 ? Curves::easeOutBack().valueForProgress(pop) : 1;
        // Clockwise from twelve o'clock with y pointing down: an angle of 0 gives (0, -r), a
        // quarter turn (r, 0).
        places.append({i, QPointF(r * std::sin(middle), -r * std::cos(middle)), grown});
    }
    return places;
}

QSizeF RingPainter::labelSize(qsizetype part) const
{
    return part >= 0 && part < m_labels.size() && m_labels[part] ? m_labels[part]->size() : QSizeF();
}

void RingPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QList<Arc> drawn = arcs(size);
    if (drawn.isEmpty())
        return;
    const qreal r = radius(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2, size.height() / 2);
    painter.scale(scale(), scale());
    // The pen is centred on this circle, so the 40 px stroke reaches 20 px beyond it, within the
    // 22 px that radius() leaves free.
    const QRectF circle(-r, -r, 2 * r, 2 * r);
    painter.setBrush(Qt::NoBrush);
    for (const Arc &arc : drawn) {
        // Flat caps end the stroke at the arc's own angles; round or square ones would run into
        // the gap.
        painter.setPen(QPen(m_parts[arc.part].colour, stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts counter-clockwise from three o'clock.
        painter.drawArc(circle, 90 * 16 - sixteenths(arc.from), -sixteenths(arc.to - arc.from));
    }
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    for (const LabelPlace &place : labelPlaces(size)) {
        const QStaticText &text = *m_labels[place.part];
        painter.save();
        painter.translate(place.centre);
        painter.scale(place.scale, place.scale);
        // The origin is the label's centre by now, so half its size up and left centres the text
        // and lets it grow from its middle.
        painter.drawStaticText(QPointF(-text.size().width() / 2, -text.size().height() / 2), text);
        painter.restore();
    }
    painter.restore();
}

bool RingPainter::shouldRepaint(const RingPainter &old) const
{
    return progress != old.progress || m_parts != old.m_parts;
}

} // namespace zelmo
