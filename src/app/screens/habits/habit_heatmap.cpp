/*
 * Paints a habit's recent history as a grid with one column per week and one row per day, and lets
 * the user pick a day by mouse or keyboard. setHabit() sorts each day into a kind once and stores
 * it in m_days; painting, tooltips, clicks and keys all read that list, in which a cell has the
 * index column * 7 + row. A tap changes no data: it emits dayTapped, and new values appear only
 * when setHabit() is called again. On the first show the columns pop in from left to right.
 */
#include "screens/habits/habit_heatmap.h"

#include "core/curves.h"
#include "core/date_text.h"
#include "data/habit_store.h"
#include "screens/habits/habit_palette.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace zelmo {

namespace {

// The last column starts after all the delays before it and then needs its own pop time. The sum
// is the length of the whole run, which shownShare() uses to turn progress into milliseconds.
constexpr int lastColumnDelay = (HabitHeatmap::weeks - 1) * HabitHeatmap::columnDelayMs;
constexpr int popTotalMs = lastColumnDelay + HabitHeatmap::popMs;

} // namespace

HabitHeatmap::HabitHeatmap(QWidget *parent)
    : QWidget(parent), m_pop(new Animation(this)), m_curve(Curves::easeOutBack())
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("History"));
    setFixedSize(sizeHint());
    m_pop->jumpTo(0);
    connect(m_pop, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

HabitHeatmap::~HabitHeatmap() = default;

// Goes back from the start of the current week, so that week is always the last column. With 26
// weeks the grid starts 175 days before it.
QDate HabitHeatmap::firstDay(const QDate &today, int weekStart)
{
    return HabitStats::weekOf(today, weekStart).addDays(-7LL * (weeks - 1));
}

void HabitHeatmap::setHabit(const HabitStore &habits, const Habit &habit, const QDate &today)
{
    m_colour = HabitPalette::at(habit.color);
    m_target = habit.doneThreshold();
    m_counted = habit.isCount();
    m_unit = habit.unit;
    m_today = today;
    const QDate first = firstDay(today, habits.weekStart());
    const QDate start = habits.startDay(habit);
    m_days.resize(qsizetype(weeks) * 7);
    for (int i = 0; i < weeks * 7; ++i) {
        Day &day = m_days[i];
        day.date = first.addDays(i);
        // Days after today are not looked up and count as 0.
        day.value = day.date > today ? 0 : habits.valueOn(habit, day.date);
        // The order matters: recorded progress is tested before the schedule, so a day that was
        // not due, or lies before the start, still shows as done or partial. Only days without
        // progress are split into open and off.
        if (day.date > today)
            day.kind = Kind::Future;
        else if (day.value >= m_target)
            day.kind = Kind::Done;
        else if (day.value > 0)
            day.kind = Kind::Partial;
        else if (day.date >= start && habit.scheduledOn(day.date))
            day.kind = Kind::Open;
        else
            day.kind = Kind::Off;
    }
    // A refresh after an edit keeps the keyboard position as long as it is still a selectable day.
    // Otherwise it moves to today: the third day of the last of 26 weeks has index 175 + 2 = 177.
    if (m_current < 0 || m_current >= m_days.size() || m_days[m_current].kind == Kind::Future)
        m_current = int(first.daysTo(today));
    update();
}

QColor HabitHeatmap::colorOf(const Day &day) const
{
    const ColorScheme &scheme = Look::of(this).theme().scheme;
    switch (day.kind) {
    case Kind::Done:
        return m_colour;
    case Kind::Partial: {
        QColor colour = m_colour;
        // Partial means a value above 0 and below the target, so the division is valid and the
        // opacity stays between 0.25 and 0.75, short of a done day. For example, 3 of 8 gives 0.25
        // + 0.5 * 0.375 = 0.4375.
        colour.setAlphaF(0.25 + 0.5 * qreal(day.value) / m_target);
        return colour;
    }
    case Kind::Open:
        return scheme.surfaceContainerHighest;
    case Kind::Off:
        return scheme.surfaceContainerLow;
    case Kind::Future:
        break;
    }
    return Qt::transparent;
}

QString HabitHeatmap::tooltipOf(const Day &day) const
{
    if (day.kind == Kind::Future)
        return {};
    QString text = DateText::format(day.date, QStringLiteral("EEE, d MMM"));
    if (m_counted)
        text += QStringLiteral("  ·  %1/%2").arg(day.value).arg(m_target);
    return text;
}

// The rectangle includes the gap around the cell, so neighbours touch and a click between two
// squares still hits one. Painting insets it by space.
QRect HabitHeatmap::cellRect(int column, int row) const
{
    return QRect(column * pitch, row * pitch, pitch, pitch);
}

// Gives how far a column has popped in, from 0 to 1. With motion switched off it is 1 at once;
// otherwise it is 0 before the first show and 1 after the run.
qreal HabitHeatmap::shownShare(int column) const
{
    if (Look::of(this).motion().level() < 1 || !m_pop->isRunning())
        return m_popped || Look::of(this).motion().level() < 1 ? 1.0 : 0.0;
    // Each column subtracts its own delay, so it stays at 0 until its turn. The curve overshoots
    // past 1, and the outer clamp cuts that off because the result is also used as opacity.
    const qreal elapsed = m_pop->value() * popTotalMs - column * columnDelayMs;
    return std::clamp(m_curve.valueForProgress(std::clamp(elapsed / popMs, 0.0, 1.0)), 0.0, 1.0);
}

void HabitHeatmap::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_popped)
        return;
    // Set before the run starts, so a later show does not repeat it and the columns stay visible
    // once it ends.
    m_popped = true;
    if (Look::of(this).motion().level() >= 1)
        m_pop->start(0, 1, popTotalMs);
}

void HabitHeatmap::paintEvent(QPaintEvent *)
{
    // Nothing to draw before the first habit comes (a page painted before
    // its first refresh).
    if (m_days.size() < qsizetype(weeks) * 7)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame = Look::of(this).theme().scheme.onSurface;
    for (int column = 0; column < weeks; ++column) {
        const qreal t = shownShare(column);
        if (t <= 0)
            continue;
        painter.setOpacity(t);
        // Squares grow from their centre, from 60 % to full size: a share of 0.5 gives 0.8.
        const qreal scale = 0.6 + 0.4 * t;
        for (int row = 0; row < 7; ++row) {
            const Day &day = dayAt(column, row);
            if (day.kind == Kind::Future)
                continue;
            const QRectF box = QRectF(cellRect(column, row)).adjusted(space, space, -space, -space);
            const QPointF centre = box.center();
            const QRectF drawn(centre.x() - box.width() * scale / 2, centre.y() - box.height() * scale / 2,
                               box.width() * scale, box.height() * scale);
            QPainterPath shape;
            shape.addRoundedRect(drawn, 4, 4);
            painter.fillPath(shape, colorOf(day));
            if (day.date == m_today) {
                painter.setPen(QPen(frame, 1.5));
                painter.drawPath(shape);
            }
            if (column * 7 + row == m_current && FocusRing::shows(this)) {
                QPainterPath ring;
                ring.addRoundedRect(QRectF(cellRect(column, row)).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
                FocusRing::paint(painter, ring, this);
            }
        }
    }
}

int HabitHeatmap::indexAt(const QPoint &pos) const
{
    const int column = pos.x() / pitch;
    const int row = pos.y() / pitch;
    // The test for negative positions is needed because integer division rounds towards zero: an x
    // of -3 would otherwise land in column 0.
    if (pos.x() < 0 || pos.y() < 0 || column >= weeks || row >= 7)
        return -1;
    return column * 7 + row;
}

// Mouse and keyboard both end here. An index of -1 and future days are ignored; otherwise the
// keyboard position moves along, so the arrow keys continue from the clicked day.
void HabitHeatmap::tap(int index)
{
    if (index < 0 || index >= m_days.size() || m_days[index].kind == Kind::Future)
        return;
    m_current = index;
    update();
    Q_EMIT dayTapped(m_days[index].date);
}

void HabitHeatmap::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tap(indexAt(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}

// The list runs day by day, so Up and Down move one day and Left and Right a week. Up from the top
// of a column continues at the bottom of the one before: 14 goes to 13. A step outside the grid or
// into the future is dropped.
void HabitHeatmap::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Left:
        step = -7;
        break;
    case Qt::Key_Right:
        step = 7;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tap(m_current);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const int next = m_current + step;
    if (next >= 0 && next < m_days.size() && m_days[next].kind != Kind::Future) {
        m_current = next;
        setAccessibleDescription(tooltipOf(m_days[next]));
        update();
    }
}

bool HabitHeatmap::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos());
        // Positions outside the grid and future days both give an empty text, which hides a
        // tooltip still showing from another cell.
        const QString text = index >= 0 && index < m_days.size() ? tooltipOf(m_days[index]) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace zelmo
