/*
 * Draws a row of equal segments on a rounded track with a pill behind the chosen one. Mouse
 * releases and arrow keys go through choose(), which ignores unusable or unchanged indexes, then
 * calls setCurrentIndex() and emits activated(); calling setCurrentIndex() directly moves the pill
 * without that signal. The index changes at once, while m_pill runs after it in segment units and
 * repaints the control at each value. paintEvent() and mouseReleaseEvent() work out the segment
 * width with the same formula, so the two have to change together.
 */
#include "widgets/segmented_control.h"

#include "core/curves.h"
#include "core/squircle.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zelmo {

SegmentedControl::SegmentedControl(const QStringList &labels, QWidget *parent)
    : QWidget(parent), m_labels(labels), m_pill(new Animation(this, Curves::easeOutCubic()))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_pill, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    m_pill->jumpTo(0);
}

QFont SegmentedControl::labelFont() const
{
    const Look &look = Look::of(this);
    return look.font(look.style(TextRole::LabelLarge).withSize(13).withWeight(500));
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    qreal widest = 0;
    for (const QString &label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The segments are equal, so each gets the widest label's width plus 28 px, and 4 px cover the
    // inset of 2 at both ends. Three labels, the widest 50 px, give (50 + 28) * 3 + 4 = 238.
    return QSize(int(std::ceil((widest + 28) * std::max<qsizetype>(1, m_labels.size()))) + 4,
                 std::max(32, int(std::ceil(metrics.height())) + 14));
}

QSize SegmentedControl::minimumSizeHint() const
{
    return QSize(40 * int(std::max<qsizetype>(1, m_labels.size())), sizeHint().height());
}

qreal SegmentedControl::pillPosition() const
{
    return m_pill->value();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An index past either end picks the nearest segment: with three labels, 7 becomes 2. choose()
    // ignores such an index instead.
    index = std::clamp(index, 0, int(m_labels.size()) - 1);
    if (index == m_current)
        return;
    const int before = m_current;
    m_current = index;
    // A hidden control gets a duration of 0, so no slide is left to play when it is shown.
    const int ms = isVisible() ? Look::of(this).motion().ms(slideMs) : 0;
    m_pill->animateTo(index, ms);
    announceChoice(before);
}

void SegmentedControl::announceChoice(int before)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State checked;
    checked.checked = true;
    // Both segments are reported, the one that lost the choice and the one that gained it.
    Accessible::notifyState(this, checked, before);
    Accessible::notifyState(this, checked, m_current);
    QAccessibleValueChangeEvent value(this, m_labels.value(m_current));
    QAccessible::updateAccessibility(&value);
    if (hasFocus())
        Accessible::notifyFocus(this, m_current);
}

void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The chosen segment holds the focus for assistive technology.
    Accessible::notifyFocus(this, m_current);
}

void SegmentedControl::choose(int index)
{
    // The arrow keys pass -1 or size() at the ends and stop here, so the choice doesn't wrap
    // around.
    if (index < 0 || index >= m_labels.size() || index == m_current)
        return;
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    if (m_labels.isEmpty())
        return;
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.metrics.segmentRadius;
    painter.fillPath(Squircle::path(QRectF(rect()), radius), theme.ios().fill);
    const qreal segment = (width() - 4.0) / m_labels.size();
    // The pill's value may be a fraction: at 304 px and three segments of 100, a value of 0.5 puts
    // its left edge at 52.
    const QRectF pill(2 + m_pill->value() * segment, 2, segment, height() - 4.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, theme.isDark() ? 0 : 18));
    painter.drawPath(Squircle::path(pill.translated(0, 1), radius - 2));
    painter.fillPath(Squircle::path(pill, radius - 2), theme.selectedSegment());
    painter.setFont(labelFont());
    painter.setPen(theme.scheme.onSurface);
    const QFontMetricsF metrics(painter.font());
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRectF box(2 + i * segment, 0, segment, height());
        painter.drawText(box, Qt::AlignCenter, metrics.elidedText(m_labels[i], Qt::ElideRight, segment - 8));
    }
    if (FocusRing::shows(this))
        FocusRing::paint(painter, Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), radius), this);
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the control abandons the press.
    if (m_labels.isEmpty() || !rect().contains(event->position().toPoint()))
        return;
    const qreal segment = (width() - 4.0) / m_labels.size();
    // The clamp covers the inset at the right: at 304 px and three segments, x = 303 gives 3,
    // which becomes 2.
    choose(std::clamp(int((event->position().x() - 2) / segment), 0, int(m_labels.size()) - 1));
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        choose(m_current - 1);
    else if (event->key() == Qt::Key_Right)
        choose(m_current + 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace zelmo
