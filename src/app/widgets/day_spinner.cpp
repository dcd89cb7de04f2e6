/*
 * Draws a small busy ring from two numbers, the place in the cycle and the progress of the finish.
 * Two looping or one-shot animations supply them: m_turn runs from the constructor on, m_end
 * starts in setDone(), and a change of either repaints the widget. When m_end finishes it stops
 * m_turn. paint() is static and gets everything as arguments, so the picture can be drawn without
 * a widget.
 */
#include "widgets/day_spinner.h"

#include "core/curves.h"
#include "core/ios_tokens.h"
#include "widgets/animation.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

// Lengths are in a square of 24 units centred on the origin, which paint() scales to the wanted
// side. The ring's outer edge lies at 8.6 + 1.3 = 9.9.
constexpr qreal radius = 8.6;
constexpr qreal stroke = 2.6;

qreal clamp01(qreal x)
{
    return std::clamp(x, 0.0, 1.0);
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QPen roundPen(const QColor &colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Radians clockwise from 3 o'clock to Qt's 1/16 degrees, counter-clockwise.
int qtAngle(qreal radians)
{
    // A quarter turn clockwise, M_PI / 2, gives -1440, Qt's angle for 6 o'clock.
    return int(std::lround(-radians * 180 / M_PI * 16));
}

void drawBody(QPainter &painter, bool night, qreal angle, qreal scale, const QColor &colour)
{
    painter.save();
    // Moving before scaling makes the body shrink about its own centre on the ring, not towards
    // the middle.
    painter.translate(radius * std::cos(angle), radius * std::sin(angle));
    painter.scale(scale, scale);
    QPainterPath body;
    if (night) {
        // The moon is a disc less a smaller circle set up and to the right, which leaves a
        // crescent.
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), 4, 4);
        QPainterPath bite;
        bite.addEllipse(QPointF(2.2, -1.5), 3.3, 3.3);
        body = disc.subtracted(bite);
    } else {
        body.addEllipse(QPointF(0, 0), 3.5, 3.5);
    }
    painter.fillPath(body, colour);
    painter.restore();
}

// Draws the first share of the check mark by length. The short leg is about 3.68 long and the
// whole about 11.12, so a share of 0.5 covers the short leg and 1.88 of the long one. Past the
// corner the corner point is added by itself, or the line would cut straight across.
void drawCheck(QPainter &painter, qreal share, const QColor &colour)
{
    QPainterPath check(QPointF(-3.7, 0.3));
    check.lineTo(-1.1, 2.9);
    check.lineTo(3.8, -2.7);
    const qreal length = check.length() * share;
    QPainterPath part(check.pointAtPercent(0));
    const qreal first = QLineF(QPointF(-3.7, 0.3), QPointF(-1.1, 2.9)).length();
    if (length <= first) {
        part.lineTo(check.pointAtPercent(check.percentAtLength(length)));
    } else {
        part.lineTo(-1.1, 2.9);
        part.lineTo(check.pointAtPercent(check.percentAtLength(length)));
    }
    painter.strokePath(part, roundPen(colour, 2.2));
}

} // namespace

DaySpinner::DaySpinner(qreal size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_size(size), m_color(color), m_turn(new Animation(this)), m_end(new Animation(this))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Working"));
    m_turn->setLooping(true);
    m_turn->start(0, 1, turnMs);
    connect(m_turn, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_end, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_end, &Animation::finished, m_turn, &Animation::stop);
}

QSize DaySpinner::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

qreal DaySpinner::turn() const
{
    return m_turn->value();
}

qreal DaySpinner::end() const
{
    return m_end->value();
}

void DaySpinner::setDone(bool done)
{
    // Only a change from false to true starts the finish; turning it false again leaves m_end as
    // it is.
    if (done && !m_done)
        m_end->start(0, 1, endMs);
    m_done = done;
}

void DaySpinner::paint(QPainter &painter, qreal side, qreal turn, qreal end, std::optional<QColor> color,
                       const IosTokens &tokens)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2, side / 2);
    painter.scale(side / 24, side / 24);

    // The cycle has two halves, day then night: a turn of 0.75 gives t = 1.5, so it is night with
    // p = 0.5.
    const qreal t = turn * 2;
    const bool night = t >= 1;
    const qreal p = std::fmod(t, 1.0);
    // The ring closes in the first half of the finish, and the check mark starts at 0.45, just
    // before that is over.
    const qreal e = Curves::easeInOutCubic().valueForProgress(clamp01(end / 0.5));
    const qreal check = Curves::easeOutCubic().valueForProgress(clamp01((end - 0.45) / 0.55));

    const QColor sun = color.value_or(sunColor());
    const QColor moon = color.value_or(moonColor(tokens.dark));
    const QColor body = night ? moon : sun;
    const QColor arc = mix(body, color.value_or(tokens.green), e);
    QColor track = night ? sun : moon;
    track.setAlphaF(float(track.alphaF() * 0.24));
    painter.setPen(roundPen(track, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);

    // The body grows over the first 6% of a half and shrinks over the last 6% (p = 0.03 gives
    // 0.5), so it has no size when sun and moon change places.
    const qreal grow = clamp01(std::min(p, 1 - p) / 0.06);
    // Eases the run without moving its ends: p = 0.25 becomes 0.16, while 0, 0.5 and 1 stay put.
    const qreal p2 = p - 0.09 * std::sin(2 * M_PI * p);
    const qreal m = (1 - e) * grow;
    // e carries the arc from wherever it stands to a full circle: p2 = 0.25 with e = 0.5 gives
    // 0.625 of a turn. The 0.72 radians keep a gap before the body and fade with it.
    const qreal sweep = ((1 - p2) * e + p2) * 2 * M_PI - 0.72 * m;
    const QRectF ring(-radius, -radius, 2 * radius, 2 * radius);
    // Early in a half the gap is larger than the way covered, and a negative sweep would draw the
    // arc backwards.
    if (sweep > 0.02) {
        painter.setPen(roundPen(arc, stroke));
        painter.drawArc(ring, qtAngle(M_PI / 2), qtAngle(sweep));
    }
    if (m > 0)
        drawBody(painter, night, 2 * M_PI * p2 + M_PI / 2, m, body);
    if (check > 0)
        drawCheck(painter, check, arc);
    painter.restore();
}

void DaySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_size, turn(), end(), m_color, Look::of(this).ios());
}

} // namespace zelmo
