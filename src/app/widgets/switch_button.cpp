/*
 * Paints an on/off switch from a single number, the thumb animation's value, which runs from 0 for
 * off to 1 for on. QAbstractButton keeps the checked state and handles the input; its toggled
 * signal sends the animation to the new end, and each new value asks for a repaint.
 */
#include "widgets/switch_button.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

namespace zelmo {

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent), m_thumb(new Animation(this, Curves::easeOut()))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    connect(m_thumb, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // A switch not yet on screen takes its state with no slide.
        const int ms = isVisible() ? Look::of(this).motion().ms(slideMs) : 0;
        m_thumb->animateTo(on ? 1 : 0, ms);
    });
}

void SwitchButton::setCheckedNow(bool on)
{
    setChecked(on);
    // setChecked() may have just started a slide through toggled; the jump puts the thumb at its
    // end at once.
    m_thumb->jumpTo(on ? 1 : 0);
}

qreal SwitchButton::thumbPosition() const
{
    return m_thumb->value();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const IosTokens &ios = look.ios();
    const qreal t = std::clamp(m_thumb->value(), 0.0, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track(0.5, 0.5, width() - 1.0, height() - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blend(ios.fill, ios.green, t));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 4.0;
    // At 51 by 31 the thumb is 27 wide and its left edge goes from 2 to 22, which leaves 2 px free
    // at either end.
    const QRectF thumb(2 + t * (width() - 4.0 - d), 2, d, d);
    // The shadow is the same circle one pixel lower, drawn first so the thumb covers all but its
    // lower rim.
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(thumb.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        const QRectF around = track.adjusted(-1.5, -1.5, 1.5, 1.5);
        ring.addRoundedRect(around, around.height() / 2, around.height() / 2);
        FocusRing::paint(painter, ring, this);
    }
}

} // namespace zelmo
