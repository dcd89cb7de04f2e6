/*
 * Paints a round check box from three animations: one blends fill and border between the unchecked
 * and checked looks, one fades the mark and one drives the pop. A click only emits a request; the
 * owner answers with setValue, which sets the checked state and moves the animations. Their value
 * changes trigger repaints, and the paint reads whatever values they hold then.
 */
#include "widgets/check_circle.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

CheckCircle::CheckCircle(QWidget *parent)
    : QAbstractButton(parent),
      m_state(new Animation(this, Curves::easeOut())),
      m_mark(new Animation(this, Curves::linear())),
      m_pop(new Animation(this, Curves::linear()))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(area, area);
    for (Animation *animation : {m_state, m_mark, m_pop})
        connect(animation, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    // Since nextCheckState does nothing, isChecked() still holds the old value here, and its
    // opposite is the value to ask for.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT valueRequested(!isChecked()); });
}

void CheckCircle::nextCheckState()
{
    // The owner decides: a tap only asks.
}

void CheckCircle::setValue(bool value)
{
    // Setting the same value again must not replay the pop.
    if (value == isChecked())
        return;
    setChecked(value);
    // A control shown for the first time shows its value as it is.
    const Motion motion = isVisible() ? Look::of(this).motion() : Motion(0);
    m_state->animateTo(value ? 1 : 0, motion.ms(180));
    m_mark->animateTo(value ? 1 : 0, motion.ms(140));
    // Only checking with motion on starts the pop; unchecking moves it straight to its end value.
    if (value && !motion.isOff())
        m_pop->start(0, 1, popMs);
    else if (!value)
        m_pop->jumpTo(1);
}

// Changes only the drawn circle. The widget, and so the area that takes taps, stays 44 px square.
void CheckCircle::setDiameter(qreal size)
{
    m_size = size;
    update();
}

void CheckCircle::setColor(const std::optional<QColor> &colour)
{
    m_color = colour;
    update();
}

void CheckCircle::setTint(const std::optional<QColor> &tint)
{
    m_tint = tint;
    update();
}

void CheckCircle::setLabel(const QString &label)
{
    setAccessibleName(label);
}

bool CheckCircle::isPopping() const
{
    return m_pop->isRunning();
}

qreal CheckCircle::popScale() const
{
    if (!m_pop->isRunning())
        return 1;
    const qreal t = m_pop->value();
    // Subtracting t leaves only the swing of the elastic curve around a straight line: a curve
    // value of 1.2 at t = 0.2 gives 1 + 0.22 * 1.0 = 1.22.
    return 1 + 0.22 * (Curves::elasticOutAt(t) - t);
}

qreal CheckCircle::checkedShare() const
{
    return m_state->value();
}

void CheckCircle::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const IosTokens &ios = look.ios();
    const QColor checked = m_color.value_or(look.accent());
    const qreal share = std::clamp(m_state->value(), 0.0, 1.0);

    QColor uncheckedFill = Qt::transparent;
    QColor uncheckedBorder = ios.tertiaryLabel;
    qreal uncheckedWidth = 1.6;
    if (m_tint) {
        uncheckedFill = *m_tint;
        uncheckedFill.setAlphaF(0.18f);
        uncheckedBorder = *m_tint;
        uncheckedWidth = 2.2;
    }
    // Qt::transparent is black at alpha 0. Taking the checked colour's channels instead lets the
    // blend change the opacity alone, without passing through darker shades.
    if (uncheckedFill.alpha() == 0)
        uncheckedFill = QColor(checked.red(), checked.green(), checked.blue(), 0);
    const QColor fill = blend(uncheckedFill, checked, share);
    const QColor border = blend(uncheckedBorder, checked, share);
    // With a tint the border thins from 2.2 to 1.6, so a share of 0.5 gives 1.9; without one it
    // stays at 1.6.
    const qreal borderWidth = uncheckedWidth + (1.6 - uncheckedWidth) * share;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre first, so the pop scales the circle about its middle.
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal scale = popScale();
    painter.scale(scale, scale);
    // The pen is centred on the outline, so half its width comes off the radius to keep the outer
    // edge on the diameter: 26 px with a 1.6 border gives 13 - 0.8 = 12.2.
    const qreal r = m_size / 2 - borderWidth / 2;
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(0, 0), r, r);

    const qreal markOpacity = std::clamp(m_mark->value(), 0.0, 1.0);
    if (markOpacity > 0) {
        // A check mark of 0.58 x the diameter, drawn bold.
        const qreal s = 0.58 * m_size;
        QPainterPath mark;
        mark.moveTo(-0.36 * s, 0.02 * s);
        mark.lineTo(-0.1 * s, 0.28 * s);
        mark.lineTo(0.38 * s, -0.26 * s);
        QColor white(Qt::white);
        white.setAlphaF(float(markOpacity));
        painter.setBrush(Qt::NoBrush);
        // At 26 px s is 15.08 and the stroke about 2.4; the floor of 1.8 takes over once s drops
        // below 11.25.
        painter.setPen(QPen(white, std::max(1.8, s * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(mark);
    }
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), m_size / 2 + 3, m_size / 2 + 3);
        FocusRing::paint(painter, ring, this);
    }
}

} // namespace zelmo
