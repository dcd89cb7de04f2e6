/*
 * Draws one key of the pad and plays its press as two animations. QAbstractButton's pressed()
 * sends m_press towards 1 and, with motion on, starts a ring in m_wave; value changes of both
 * repaint the key, and paintEvent() derives colour, size and ring from them. The return to rest
 * starts at the release or once the press has reached 1, whichever comes later, so a quick tap is
 * still shown in full. m_held carries the state of the press between those two places.
 */
#include "screens/lock/pin_pad_key.h"

#include "core/curves.h"
#include "screens/lock/pin_pad.h"
#include "services/sound_service.h"
#include "widgets/animation.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelmo {

namespace {

constexpr qreal maxShrink = 0.13;
// Outer diameters of the ring at its start and end. It starts narrower than the resting disc,
// which is painted over it, and shows as it grows past the edge.
constexpr qreal waveFrom = 66;
constexpr qreal waveTo = 86;

} // namespace

PinPadKey::PinPadKey(const QString &digit, const QString &letters, const QString &icon, SoundService *sound,
                     QWidget *parent)
    : QAbstractButton(parent),
      m_digit(digit),
      m_letters(letters),
      m_icon(icon),
      m_sound(sound),
      m_press(new Animation(this, Curves::easeOut())),
      m_wave(new Animation(this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(cellWidth, cellHeight);
    // Parks the ring at its end, where it is fully transparent.
    m_wave->jumpTo(1);
    if (isBlank()) {
        setEnabled(false);
        setAccessibleName(QString());
    } else {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(isGhost() ? QStringLiteral("Delete") : digit);
        setText(digit);
    }
    connect(m_press, &Animation::valueChanged, this, &PinPadKey::onPressValue);
    connect(m_wave, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, &PinPadKey::onPressed);
    connect(this, &QAbstractButton::released, this, &PinPadKey::onReleased);
}

qreal PinPadKey::pressValue() const
{
    return m_press->value();
}

bool PinPadKey::isWaveRunning() const
{
    return m_wave->isRunning();
}

qreal PinPadKey::shrink() const
{
    // With motion off the key keeps its size and the colour alone shows the press.
    if (Look::of(this).motion().level() < 1)
        return 0;
    return maxShrink * std::clamp(m_press->value(), 0.0, 1.0);
}

void PinPadKey::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    // The pad keeps the keyboard: a tap on a key gives it back to the pad.
    if (auto *pad = qobject_cast<PinPad *>(parentWidget()))
        pad->keyTapped();
}

void PinPadKey::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractButton::mouseReleaseEvent(event);
}

void PinPadKey::onPressed()
{
    // Set before the animation starts, so onPressValue() can't take a value of 1 for a finished
    // tap while the key is still down.
    m_held = true;
    if (m_sound)
        m_sound->keyClick();
    const Motion motion = Look::of(this).motion();
    if (motion.level() > 0)
        m_wave->start(0, 1, waveMs);
    // Starts from the current value: a key pressed again while springing back, say at 0.4, goes on
    // from there without a jump.
    m_press->start(m_press->value(), 1, motion.ms(pressMs));
}

// QAbstractButton also emits released() when the pointer is dragged off the key, so it springs
// back then too. Below 1 nothing starts here; onPressValue() does it later.
void PinPadKey::onReleased()
{
    m_held = false;
    // A short tap springs back once the press has been seen in full.
    if (m_press->value() >= 1)
        springBack();
}

void PinPadKey::onPressValue()
{
    // The target tells the way in from the way back: without it, a value still at 1 as the return
    // begins would start the return again.
    if (!m_held && m_press->target() >= 1 && m_press->value() >= 1)
        springBack();
    update();
}

void PinPadKey::springBack()
{
    m_press->start(m_press->value(), 0, Look::of(this).motion().ms(releaseMs));
}

void PinPadKey::paintWave(QPainter &painter, const QPointF &centre) const
{
    const qreal t = m_wave->value();
    const qreal diameter = waveFrom + (waveTo - waveFrom) * t;
    const qreal border = 3.5 - 3.0 * t;
    QColor colour = Look::of(this).accent();
    colour.setAlphaF(colour.alphaF() * (1 - t));
    painter.setPen(QPen(colour, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, diameter / 2 - border / 2, diameter / 2 - border / 2);
}

void PinPadKey::paintEvent(QPaintEvent *)
{
    if (isBlank())
        return;
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Painted before the scaling below, so the ring grows while the key shrinks.
    if (m_wave->isRunning() && look.motion().level() > 0)
        paintWave(painter, centre);
    const qreal press = std::clamp(m_press->value(), 0.0, 1.0);
    // With the origin in the middle, the key shrinks towards its centre and not towards a corner.
    painter.translate(centre);
    painter.scale(1 - shrink(), 1 - shrink());
    const QRectF discRect(-disc / 2.0, -disc / 2.0, disc, disc);
    QColor rest = look.ios().fill;
    if (isGhost())
        rest.setAlphaF(0);
    const QColor accent = look.accent();
    // Alpha is mixed too, so the delete key's disc fades in from nothing.
    auto mix = [press](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * press,
                                a.greenF() + (b.greenF() - a.greenF()) * press,
                                a.blueF() + (b.blueF() - a.blueF()) * press,
                                a.alphaF() + (b.alphaF() - a.alphaF()) * press);
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(rest, accent));
    painter.drawEllipse(discRect);
    const QColor label = mix(look.ink(Ink::OnSurface), Qt::white);
    if (isGhost()) {
        Icons::paint(painter, m_icon, QRectF(-13, -13, 26, 26), label);
        return;
    }
    QFont digitFont = look.font(TextRole::HeadlineMedium);
    digitFont.setWeight(QFont::Normal);
    painter.setFont(digitFont);
    painter.setPen(label);
    // Taking 14 pixels off the bottom lifts the digit's centre by 7 and leaves room for the
    // letters.
    const QRectF digitBox = m_letters.isEmpty() ? discRect : discRect.adjusted(0, 0, 0, -14);
    painter.drawText(digitBox, Qt::AlignCenter, m_digit);
    if (m_letters.isEmpty())
        return;
    QFont small = look.font(TextRole::LabelSmall);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(small);
    QColor letters = mix(look.ink(Ink::SecondaryLabel), Qt::white);
    painter.setPen(letters);
    painter.drawText(QRectF(discRect.left(), 10, disc, 16), Qt::AlignHCenter | Qt::AlignTop, m_letters);
}

} // namespace zelmo
