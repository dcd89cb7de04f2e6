/*
 * Draws one tab, an icon above a label, and animates its selection. setSelected() drives two
 * animations: one blends the ink between grey and the accent, the other makes the icon bounce when
 * the tab becomes selected. Both only store a progress value and ask for a repaint; paintEvent()
 * turns the values into a colour and a scale through inkColor() and iconScale().
 */
#include "screens/home/home_tab_item.h"

#include "core/curves.h"
#include "core/squircle.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QPainter>

namespace zelmo {

namespace {

// Blends each channel in a straight line, alpha included: t = 0 gives from, t = 1 gives to. t is
// not clamped here, so callers must keep it within 0 to 1.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

HomeTabItem::HomeTabItem(const HomePageInfo &entry, QWidget *parent)
    : QAbstractButton(parent),
      m_entry(entry),
      m_colour(new Animation(this, Curves::linear())),
      m_bounce(new Animation(this, Curves::linear()))
{
    Accessible::setKind(this, Accessible::Kind::PageTab);
    setAccessibleName(entry.label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The whole slot is the tap area.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_colour->jumpTo(0);
    // At rest the bounce stands at its end.
    m_bounce->jumpTo(1);
    connect(m_colour, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_bounce, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

// A repeated call with the same state returns early and so does not restart the bounce.
void HomeTabItem::setSelected(bool selected, bool animate)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    QAccessible::State changed;
    // True for selecting and deselecting alike, as it marks which state changed.
    changed.selected = true;
    Accessible::notifyState(this, changed);
    const Motion motion = Look::of(this).motion();
    // A duration of 0 stands for a change without animation.
    m_colour->animateTo(selected ? 1 : 0, animate ? motion.ms(colourMs) : 0);
    // A tab that loses the selection does not bounce. With motion off the value stays at 1, where
    // the scale is 1.
    if (animate && selected && !motion.isOff())
        m_bounce->start(0, 1, bounceMs);
    update();
}

qreal HomeTabItem::bounceScale(qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0.22)
        return 1.0 + (0.82 - 1.0) * Curves::easeOut().valueForProgress(t / 0.22);
    if (t <= 0.60)
        return 0.82 + (1.16 - 0.82) * Curves::easeOut().valueForProgress((t - 0.22) / 0.38);
    return 1.16 + (1.0 - 1.16) * Curves::easeInOut().valueForProgress((t - 0.60) / 0.40);
}

qreal HomeTabItem::iconScale() const
{
    return bounceScale(m_bounce->value());
}

bool HomeTabItem::isBouncing() const
{
    return m_bounce->isRunning();
}

QColor HomeTabItem::inkColor() const
{
    return mix(QColor::fromRgba(gray), Look::of(this).accent(), m_colour->value());
}

// Icon, gap and label are centred as one block, measured with the icon's resting size, so the
// label stays still during a bounce.
void HomeTabItem::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const bool selected = isChecked();
    TextStyle style = look.style(TextRole::LabelSmall).withSize(10.5).withWeight(selected ? 600 : 500);
    style.letterSpacing = 0.1;
    const QFont font = look.font(style);
    const QFontMetricsF metrics(font);
    const qreal gap = 3;
    const qreal contentHeight = iconSize + gap + metrics.height();
    const qreal top = (height() - contentHeight) / 2;
    const QColor ink = inkColor();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = iconScale();
    // The scaled icon is placed around a fixed centre, so it grows and shrinks evenly on all
    // sides.
    const qreal side = iconSize * scale;
    const QPointF centre(width() / 2.0, top + iconSize / 2.0);
    // The filled icon and the heavier weight appear as soon as the tab is checked; only the ink
    // takes time to change.
    Icons::paint(painter, selected ? m_entry.filledIcon : m_entry.icon,
                 QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), ink);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, Squircle::path(QRectF(rect()).adjusted(2, 2, -2, -2), 10), this);
    painter.setFont(font);
    painter.setPen(ink);
    // Leaves 2 pixels free on either side; a label wider than that is elided.
    const QRectF label(2, top + iconSize + gap, width() - 4, metrics.height());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(m_entry.label, Qt::ElideRight, label.width()));
}

} // namespace zelmo
