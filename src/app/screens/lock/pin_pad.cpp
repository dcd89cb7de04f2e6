/*
 * Collects digits from clicks and the keyboard in m_digits and paints them as a row of dots above
 * a grid of keys. Both ways of typing end in addDigit() and deleteDigit(), and each change goes
 * through changed(), which updates the dots and the accessible description. A full entry is
 * reported by complete(), after a short delay or at once on Return. It is reported once, until the
 * owner calls clear() or shake() or a digit is deleted.
 */
#include "screens/lock/pin_pad.h"

#include "core/curves.h"
#include "core/detach.h"
#include "screens/lock/pin_pad_key.h"
#include "services/sound_service.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

constexpr qreal dotSize = 14;
constexpr qreal dotGap = 22;
constexpr qreal filledScale = 1.18;
constexpr int dotGrowMs = 240;

struct KeyFace {
    const char *digit;
    const char *letters;
};

// In grid order, three to a row: index 10, the 0, lands in row 3, column 1. Index 9 is an empty
// corner and index 11 becomes the delete key.
constexpr KeyFace keyFaces[] = {
    {"1", ""},     {"2", "ABC"}, {"3", "DEF"},  {"4", "GHI"}, {"5", "JKL"}, {"6", "MNO"},
    {"7", "PQRS"}, {"8", "TUV"}, {"9", "WXYZ"}, {"", ""},     {"0", ""},    {"", ""},
};

} // namespace

PinPad::PinPad(int length, SoundService *sound, QWidget *parent)
    : QWidget(parent), m_length(length), m_sound(sound), m_shake(new Animation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("PIN, %1 digits").arg(length));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Rests at the end of the shake, where the offset is zero.
    m_shake->jumpTo(1);
    connect(m_shake, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i < length; ++i) {
        auto *dot = new Animation(this, Curves::easeOut());
        connect(dot, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
        m_dots.append(dot);
    }
    auto *grid = new QGridLayout(this);
    // The top margin keeps the keys clear of the dots, which are painted straight onto the pad.
    grid->setContentsMargins(0, dotsHeight, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < 12; ++i) {
        const KeyFace &face = keyFaces[i];
        const bool isDelete = i == 11;
        auto *key = new PinPadKey(QString::fromLatin1(face.digit), QString::fromLatin1(face.letters),
                                  isDelete ? QStringLiteral("delete.left") : QString(), sound, this);
        grid->addWidget(key, i / 3, i % 3);
        m_keys.append(key);
        if (isDelete)
            connect(key, &QAbstractButton::clicked, this, &PinPad::deleteDigit);
        else if (!key->isBlank())
            connect(key, &QAbstractButton::clicked, this, [this, key] { addDigit(key->digit()); });
    }
    changed();
}

PinPad::~PinPad() = default;

QSize PinPad::sizeHint() const
{
    return QSize(3 * PinPadKey::cellWidth, dotsHeight + 4 * PinPadKey::cellHeight);
}

PinPadKey *PinPad::key(const QString &digit) const
{
    for (PinPadKey *key : m_keys)
        if (key->digit() == digit && !key->isBlank())
            return key;
    return nullptr;
}

// Also drops a completion still on its way, so an entry cleared in time is not reported.
void PinPad::clear()
{
    m_pending.reset();
    m_handedOver = false;
    m_digits.clear();
    changed();
}

// Clearing empties the digits at once but leaves the animation running, so the dots drain while
// they swing.
void PinPad::shake()
{
    m_shake->start(0, 1, shakeMs);
    clear();
}

bool PinPad::isShaking() const
{
    return m_shake->isRunning();
}

// Three full swings that die away: at t = 1/12 the sine is 1 and the offset is 11/12 of
// shakeSwing; at t = 0 and t = 1 it is zero.
qreal PinPad::shakeOffsetAt(qreal t)
{
    return std::sin(6 * std::numbers::pi * t) * shakeSwing * (1 - t);
}

qreal PinPad::shakeOffset() const
{
    return m_shake->isRunning() ? shakeOffsetAt(m_shake->progress()) : 0;
}

void PinPad::addDigit(const QString &digit)
{
    if (m_digits.size() >= m_length)
        return;
    m_digits.append(digit);
    changed();
    if (m_digits.size() < m_length)
        return;
    // For a length of 4, the fourth digit starts this delay. Deleting or clearing before it ends
    // cancels the report.
    m_pending = Look::of(this).clock().after(completeMs, this, [this] { complete(); });
}

void PinPad::deleteDigit()
{
    if (m_digits.isEmpty())
        return;
    m_pending.reset();
    // Makes the entry reportable again once it has been refilled.
    m_handedOver = false;
    m_digits.chop(1);
    changed();
}

void PinPad::complete()
{
    m_pending.reset();
    // Return can get here before the delayed call, and can be pressed again on a full pad;
    // m_handedOver lets only the first through. A pad hidden in the meantime reports nothing.
    if (m_handedOver || m_digits.size() < m_length || !isVisible())
        return;
    m_handedOver = true;
    // The owner may clear the pad, or even delete it, from the signal.
    const QString pin = m_digits;
    Q_EMIT completed(pin);
}

void PinPad::changed()
{
    // How far the entry is, never what it holds.
    setAccessibleDescription(QStringLiteral("%1 of %2 digits entered").arg(m_digits.size()).arg(m_length));
    for (int i = 0; i < m_dots.size(); ++i) {
        const qreal target = i < m_digits.size() ? 1 : 0;
        // Only dots whose target changes are animated, starting from their present value: going
        // from 2 to 3 digits starts just the dot at index 2, and a quick delete turns it back from
        // wherever it has got to.
        if (m_dots[i]->target() != target)
            m_dots[i]->start(m_dots[i]->value(), target, Look::of(this).motion().ms(dotGrowMs));
    }
    update();
}

void PinPad::keyPressEvent(QKeyEvent *event)
{
    // Typing shows where the keys go, also where no Tab led here (the
    // lock screen's cover keeps Tab to itself).
    if (!m_typed) {
        m_typed = true;
        update();
    }
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        // A held key clicks once, though its repeats still delete.
        if (m_sound && !event->isAutoRepeat())
            m_sound->keyClick();
        deleteDigit();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_digits.size() == m_length) {
        complete();
        return;
    }
    // isDigit() also accepts the digits of other scripts, so the code limit keeps the entry to 0
    // to 9.
    if (text.size() == 1 && text.front().isDigit() && text.front().unicode() < 128) {
        if (m_sound && !event->isAutoRepeat())
            m_sound->keyClick();
        addDigit(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinPad::mousePressEvent(QMouseEvent *event)
{
    keyTapped();
    QWidget::mousePressEvent(event);
}

// Ends the typed state, so the focus ring is left to FocusRing's own rule until the next key
// press.
void PinPad::keyTapped()
{
    m_typed = false;
    setFocus(Qt::MouseFocusReason);
    update();
}

bool PinPad::showsFocus() const
{
    return FocusRing::shows(this) || (m_typed && hasFocus());
}

void PinPad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Taken at every show, so typing works without a click first; the key sounds are readied only
    // the first time.
    setFocus(Qt::OtherFocusReason);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_sound)
        detach(m_sound->readyKeys());
}

void PinPad::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void PinPad::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Centres the row and adds the shake offset to its left edge, so the focus ring moves along with
// the dots. Four dots take 4 * 14 + 3 * 22 = 122 px. A full dot grows to 14 * 1.18 = 16.52 px.
void PinPad::paintDots(QPainter &painter)
{
    const Look &look = Look::of(this);
    const qreal rowWidth = m_length * dotSize + (m_length - 1) * dotGap;
    const qreal left = (width() - rowWidth) / 2 + shakeOffset();
    const qreal cy = dotsHeight / 2.0 - 4;
    const QColor ink = look.ink(Ink::OnSurface);
    for (int i = 0; i < m_length; ++i) {
        const qreal fill = std::clamp(m_dots[i]->value(), 0.0, 1.0);
        const qreal size = dotSize * (1 + (filledScale - 1) * fill);
        const QPointF centre(left + i * (dotSize + dotGap) + dotSize / 2, cy);
        QColor filled = ink;
        filled.setAlphaF(fill);
        painter.setBrush(filled);
        painter.setPen(QPen(ink, 1.6));
        // The radius is 0.8 smaller, half the pen's width, so the outline's outer edge lies
        // exactly on the dot's size.
        painter.drawEllipse(centre, size / 2 - 0.8, size / 2 - 0.8);
    }
    if (showsFocus()) {
        QPainterPath ring;
        // Reaches 14 px past the row on both sides; a radius of half the height gives round ends.
        const QRectF box(left - 14, cy - 17, rowWidth + 28, 34);
        ring.addRoundedRect(box, 17, 17);
        FocusRing::paint(painter, ring, this);
    }
}

void PinPad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDots(painter);
}

} // namespace zelmo
