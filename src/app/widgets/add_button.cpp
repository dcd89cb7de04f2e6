/*
 * Draws a pill-shaped button whose label can fold away, and animates it with three separate
 * numbers. The fold value drives both the size hint and the cut of the label, so the layout and
 * the painting move together; the press and entrance values are multiplied into a scale that
 * affects painting only. Whether to fold is decided by the nearest AddButtonScope, looked up on
 * show and on a change of parent and then followed by its signal. The widget is larger than the
 * pill by a fixed margin, and both painting and hit testing start from surface().
 */
#include "widgets/add_button.h"

#include "core/curves.h"
#include "widgets/add_button_scope.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zelmo {

namespace {

// Room around the pill for its shadow and the focus ring.
constexpr int shadow = 6;
// Kept at both ends of the row: fully folded, the glyph alone gives 22 + 2 * 17 = 56, unless the
// theme's button size is larger.
constexpr int endSpace = 17;
constexpr int glyphSize = 22;
constexpr int labelBefore = 9;
constexpr int labelAfter = 3;
constexpr qreal pressedScale = 0.93;
constexpr qreal entranceFrom = 0.6;

// A radius of half the height makes the ends half circles, so a rect as wide as it is high comes
// out as a circle.
QPainterPath stadium(const QRectF &rect)
{
    QPainterPath path;
    const qreal r = rect.height() / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

AddButton::AddButton(const QString &label, const QString &icon, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent),
      m_icon(icon),
      m_fold(new Animation(this, Curves::easeOutCubic())),
      m_press(new Animation(this, Curves::easeOut())),
      m_entrance(new Animation(this, Curves::easeOutBack()))
{
    setText(label);
    setAccessibleName(label);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // At rest all three are 1: unfolded, not pressed, full size. They are set before the
    // connections below, so no slot of the button runs for them.
    m_fold->jumpTo(1);
    m_press->jumpTo(1);
    m_entrance->jumpTo(1);
    // The fold changes the size hint, so the layout must be told as well; the other two only
    // change the drawn scale and need no more than a repaint.
    connect(m_fold, &Animation::valueChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(m_press, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_entrance, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    // Both signals share one slot, which reads isDown() to tell a press from a release.
    connect(this, &QAbstractButton::pressed, this, &AddButton::pressChanged);
    connect(this, &QAbstractButton::released, this, &AddButton::pressChanged);
}

AddButton::~AddButton() = default;

qreal AddButton::labelShown() const
{
    return m_fold->value();
}

qreal AddButton::scale() const
{
    return m_entrance->value() * m_press->value();
}

qreal AddButton::labelWidth() const
{
    // Rounded up so the text is not given less than its advance: 70.2 becomes 71, and with the
    // gaps 71 + 9 + 3 = 83.
    const QFontMetricsF metrics(Look::of(this).font(TextRole::TitleMedium));
    return std::ceil(metrics.horizontalAdvance(text())) + labelBefore + labelAfter;
}

QRectF AddButton::surface() const
{
    return QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
}

QSize AddButton::sizeHint() const
{
    // With a label width of 83, unfolded gives 22 + 83 + 34 = 139 and half folded 64 + 34 = 98,
    // each plus 12 for the margins. The theme's size is the least width, so a folded pill does not
    // get narrower than it is high.
    const int side = Look::of(this).theme().metrics.addButtonSize;
    const qreal row = glyphSize + labelWidth() * std::clamp(m_fold->value(), 0.0, 1.0);
    const int width = std::max(side, int(std::ceil(row)) + 2 * endSpace);
    return QSize(width + 2 * shadow, side + 2 * shadow);
}

void AddButton::attachScope()
{
    // Runs on show, on a new parent and when a scope is made, often with the same answer; leaving
    // early then keeps the connections from doubling.
    AddButtonScope *scope = AddButtonScope::of(this);
    if (scope == m_scope)
        return;
    // The button may have moved out of a scope that lives on, which must no longer fold it.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (!scope) {
        setCollapsed(false, false);
        return;
    }
    connect(scope, &AddButtonScope::collapsedChanged, this, [this](bool on) { setCollapsed(on, true); });
    // A scope that goes takes its fold with it.
    connect(scope, &QObject::destroyed, this, [this] { setCollapsed(false, false); });
    // The scope may be folded already when the button joins it, so its present state is taken over
    // at once, without animation.
    setCollapsed(scope->isCollapsed(), false);
}

void AddButton::setCollapsed(bool collapsed, bool animate)
{
    // The flag changes at once while the label follows, so isCollapsed() can be true with part of
    // the label still showing.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    const qreal to = collapsed ? 0 : 1;
    if (animate)
        m_fold->animateTo(to, Look::of(this).motion().ms(240));
    else
        m_fold->jumpTo(to);
}

void AddButton::pressChanged()
{
    const Motion motion = Look::of(this).motion();
    const bool dipped = isDown() && !motion.isOff();
    // Starting from the present value avoids a jump when a press is short: released at 0.96, the
    // pill goes on from 0.96 to 1. With motion off the target is 1 in both cases.
    const qreal now = m_press->value();
    m_press->setCurve(dipped ? Curves::easeOut() : Curves::easeOutBack());
    m_press->start(now, dipped ? pressedScale : 1.0, motion.ms(dipped ? 90 : 260));
}

void AddButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Qt sends ParentChange only to the widget that was moved itself, not to those inside it, so
    // the scope is looked up again here.
    attachScope();
    if (m_entered)
        return;
    // Set even when motion is off, so the entrance is used up by the first show and does not play
    // on a later one.
    m_entered = true;
    const Motion motion = Look::of(this).motion();
    if (!motion.isOff())
        m_entrance->start(entranceFrom, 1, motion.ms(420));
}

void AddButton::keyPressEvent(QKeyEvent *event)
{
    // A held key repeats, and repeats go to the base class, so one long press calls click() here
    // only once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool AddButton::event(QEvent *event)
{
    // A change of look can bring another font or button size, and the size hint depends on both.
    if (event->type() == QEvent::ParentChange)
        attachScope();
    else if (event->type() == Look::changeEvent())
        updateGeometry();
    return QAbstractButton::event(event);
}

bool AddButton::hitButton(const QPoint &pos) const
{
    // The margin and the corners outside the round ends do not count. The pill is taken unscaled,
    // so the dip of a press does not pull the edge away from under the pointer.
    return stadium(surface()).contains(pos);
}

void AddButton::paintShadow(QPainter &painter, const QRectF &pill) const
{
    // A soft drop of a few widening layers, lighter while pressed.
    const bool dark = Look::of(this).isDark();
    // Drawn from the widest layer in, so the darkness adds up toward the pill. In a light look,
    // layer 4 grows by 5.2 with alpha 22 / 4 = 5, and layer 1 by 1.3 with alpha 22; each is moved
    // down by 2.
    const int layers = isDown() ? 3 : 4;
    for (int i = layers; i >= 1; --i) {
        const qreal grow = i * 1.3;
        QColor colour(0, 0, 0, (dark ? 44 : 22) / i);
        painter.fillPath(stadium(pill.adjusted(-grow, -grow + 2, grow, grow + 2)), colour);
    }
}

void AddButton::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = surface();
    const qreal s = scale();
    // Moving the origin to the centre and back makes the pill scale about its middle rather than
    // the widget's corner.
    painter.translate(pill.center());
    painter.scale(s, s);
    painter.translate(-pill.center());

    paintShadow(painter, pill);
    const QPainterPath shape = stadium(pill);
    painter.fillPath(shape, theme.accent());
    if (isDown() || underMouse())
        painter.fillPath(shape, isDown() ? QColor(0, 0, 0, 38) : QColor(255, 255, 255, 24));
    if (FocusRing::shows(this))
        FocusRing::paint(painter, stadium(pill.adjusted(-3, -3, 3, 3)), this);

    const QColor ink(Qt::white);
    const QRectF icon(pill.left() + endSpace, pill.center().y() - glyphSize / 2.0, glyphSize, glyphSize);
    Icons::paint(painter, m_icon, icon, ink);
    // The same product as in sizeHint(), so the strip of label grows in step with the pill.
    const qreal shown = labelWidth() * std::clamp(labelShown(), 0.0, 1.0);
    if (shown < 0.5)
        return;
    // The label is cut off from its end as it folds.
    painter.setClipPath(shape);
    // Intersecting keeps the pill's outline in force; replacing it would let the text run past the
    // round end.
    painter.setClipRect(QRectF(icon.right(), pill.top(), shown, pill.height()), Qt::IntersectClip);
    painter.setFont(look.font(TextRole::TitleMedium));
    painter.setPen(ink);
    // Laid out at its full width whatever the fold, so the letters stay in place while the clip
    // moves over them.
    painter.drawText(QRectF(icon.right() + labelBefore, pill.top(), labelWidth(), pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace zelmo
