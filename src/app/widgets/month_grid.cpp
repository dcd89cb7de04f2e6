/*
 * Draws one month as six weeks of days and lets the mouse, the wheel and the keys move through it.
 * The focused day also decides which month shows, so paging and arrow keys both go through
 * setFocusedDay(), which keeps it in range, updates the buttons and reports a new month.
 * gridStart() gives the date of the first cell, and painting, hit testing and the accessible cell
 * numbers all count from it. The selected day is held apart: choose() sets it, moves the focus
 * there and emits daySelected().
 */
#include "widgets/month_grid.h"

#include "widgets/accessible.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace zelmo {

namespace {

constexpr int side = 8;
constexpr int titleInset = 16;
constexpr int circleTop = 2;
constexpr int dotGap = 3;
// A month needs at most 6 leading days and 31 of its own, 37 cells, so 6 rows of 7 hold any month
// and the height stays the same from month to month.
constexpr int rows = 6;
constexpr int cells = rows * 7;
// Qt gives wheel angles in eighths of a degree; 120 is one notch of a common mouse wheel.
constexpr int wheelStep = 120;

bool isWeekend(const QDate &day)
{
    // Qt numbers the days from Monday = 1 to Sunday = 7, so this takes in Saturday and Sunday
    // whatever day the week starts on.
    return day.dayOfWeek() >= Qt::Saturday;
}

} // namespace

MonthGrid::MonthGrid(QWidget *parent)
    : QWidget(parent),
      m_today(QDate::currentDate()),
      m_selected(m_today),
      m_focused(m_today),
      m_back(new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous month"), 20, this)),
      m_forward(new IconButton(QStringLiteral("chevron.right"), QStringLiteral("Next month"), 20, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Calendar"));
    // The grid is the tab stop; the chevrons are for the mouse, as Page Up
    // and Page Down do the same.
    m_back->setFocusPolicy(Qt::NoFocus);
    m_forward->setFocusPolicy(Qt::NoFocus);
    connect(m_back, &QAbstractButton::clicked, this, [this] { moveMonths(-1); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { moveMonths(1); });
    refreshButtons();
}

// The function is called for the reachable days at each paint and its counts are not kept, so it
// should be quick, and a repaint is enough to show new counts.
void MonthGrid::setMarkers(Markers markers)
{
    m_markers = std::move(markers);
    update();
}

void MonthGrid::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    m_weekStart = day;
    update();
}

void MonthGrid::setDateRange(const QDate &first, const QDate &last)
{
    m_first = first;
    // A reversed range shrinks to the single day first, since std::clamp needs its bounds in
    // order. With a range of 10 to 20 March, a selected 25 March becomes 20 March.
    m_last = std::max(first, last);
    m_selected = clamp(m_selected);
    // Goes through the setter, not the field, because the buttons and the month may change with
    // the range.
    setFocusedDay(m_focused);
}

void MonthGrid::setToday(const QDate &today)
{
    m_today = today;
    update();
}

QString MonthGrid::markerText(int dots) const
{
    return dots == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(dots);
}

// Turns a day into its accessible child number for the month showing: the first cell is 2, the
// eleventh 12. The number is good only until the month changes.
int MonthGrid::cellOf(const QDate &day) const
{
    // After the two month buttons.
    return 2 + int(gridStart().daysTo(day));
}

void MonthGrid::setSelected(const QDate &day)
{
    const QDate before = m_selected;
    // The day is clamped before the comparison, so picking a day beyond the range while its edge
    // is selected sends no notice.
    m_selected = clamp(day);
    update();
    if (m_selected == before)
        return;
    QAccessible::State selected;
    selected.selected = true;
    Accessible::notifyState(this, selected, cellOf(before));
    Accessible::notifyState(this, selected, cellOf(m_selected));
}

// Everything that changes the month passes here. The notices come after m_focused is set, as
// cellOf() counts from the new month's grid, and monthChanged() comes last so listeners see the
// finished state.
void MonthGrid::setFocusedDay(const QDate &day)
{
    const QDate before = month();
    m_focused = clamp(day);
    refreshButtons();
    update();
    if (month() != before)
        Accessible::notifyName(this);
    if (hasFocus())
        Accessible::notifyFocus(this, cellOf(m_focused));
    if (month() != before)
        Q_EMIT monthChanged(m_focused);
}

QDate MonthGrid::clamp(const QDate &day) const
{
    return std::clamp(day, m_first, m_last);
}

bool MonthGrid::canMove(int months) const
{
    const QDate target = month().addMonths(months);
    // Whole months are compared, not days. If the range begins on 20 March, going back from April
    // is allowed although 1 March itself is out of range.
    return target >= QDate(m_first.year(), m_first.month(), 1) && target <= QDate(m_last.year(), m_last.month(), 1);
}

void MonthGrid::moveMonths(int months)
{
    if (months == 0 || !canMove(months))
        return;
    // addMonths() shortens to the month's last day: 31 January goes to 28 or 29 February, and
    // going back then gives that day of January, not the 31st. The range may move the day further.
    setFocusedDay(m_focused.addMonths(months));
}

void MonthGrid::refreshButtons()
{
    m_back->setEnabled(canMove(-1));
    m_forward->setEnabled(canMove(1));
}

QDate MonthGrid::gridStart() const
{
    const QDate first = month();
    // Steps back to the week's first day. Weeks from Monday (1) and a month starting on Wednesday
    // (3) give 2 days back; weeks from Sunday (7) and a Monday start give (1 - 7 + 7) % 7 = 1.
    // Without the + 7 the remainder could be negative.
    return first.addDays(-((first.dayOfWeek() - m_weekStart + 7) % 7));
}

qreal MonthGrid::cellWidth() const
{
    return (width() - 2.0 * side) / 7.0;
}

// Gives an empty rectangle for a day off the grid. The column is mirrored for right-to-left, so
// callers need not care about direction.
QRect MonthGrid::dayRect(const QDate &day) const
{
    const qint64 index = gridStart().daysTo(day);
    if (index < 0 || index >= cells)
        return {};
    int column = int(index % 7);
    if (layoutDirection() == Qt::RightToLeft)
        column = 6 - column;
    const int row = int(index / 7);
    const qreal w = cellWidth();
    // Both edges are rounded from the exact width, so neighbours meet without a gap. At a width of
    // 350 the first two columns run from 8 to 55 and from 55 to 103.
    const int left = int(side + column * w);
    const int right = int(side + (column + 1) * w);
    return QRect(left, headerHeight + weekdayHeight + row * rowHeight, right - left, rowHeight);
}

// The reverse of dayRect(). The header, the weekday row, the side padding and days out of range
// give an invalid date; days of the neighbouring months within range do count.
QDate MonthGrid::dayAt(const QPoint &point) const
{
    const int y = point.y() - headerHeight - weekdayHeight;
    if (y < 0 || y >= rows * rowHeight || point.x() < side || point.x() >= width() - side)
        return {};
    int column = std::clamp(int((point.x() - side) / cellWidth()), 0, 6);
    if (layoutDirection() == Qt::RightToLeft)
        column = 6 - column;
    // The division has to come first, as it drops the part of a row: the third row and column 3
    // give 2 * 7 + 3 = 17 days from the start.
    const QDate day = gridStart().addDays(y / rowHeight * 7 + column);
    return day < m_first || day > m_last ? QDate() : day;
}

QString MonthGrid::monthTitle() const
{
    return QLocale().toString(month(), QStringLiteral("MMMM yyyy"));
}

int MonthGrid::dotsOn(const QDate &day) const
{
    return m_markers ? std::clamp(m_markers(day), 0, maxDots) : 0;
}

QSize MonthGrid::sizeHint() const
{
    return QSize(7 * 48 + 2 * side, headerHeight + weekdayHeight + rows * rowHeight);
}

QSize MonthGrid::minimumSizeHint() const
{
    return QSize(7 * circle + 2 * side, sizeHint().height());
}

void MonthGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize button = m_back->sizeHint();
    const int top = (headerHeight - button.height()) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The forward button sits at the outer end with the back button beside it. At a width of 352
    // and buttons 40 wide, forward is at 304 and back at 264; right-to-left they are at 8 and 48.
    const int outer = rtl ? side : width() - side - button.width();
    const int inner = rtl ? side + button.width() : width() - side - 2 * button.width();
    m_forward->setGeometry(QRect(QPoint(outer, top), button));
    m_back->setGeometry(QRect(QPoint(inner, top), button));
}

void MonthGrid::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(look.font(TextRole::TitleLarge));
    painter.setPen(look.theme().scheme.onSurface);
    const QRect title(titleInset, 0, m_back->x() - titleInset, headerHeight);
    painter.drawText(title, int(Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)),
                     monthTitle());
    paintWeekdays(painter);
    for (QDate day = gridStart(); day < gridStart().addDays(cells); day = day.addDays(1))
        paintDay(painter, day);
}

void MonthGrid::paintWeekdays(QPainter &painter) const
{
    const Look &look = Look::of(this);
    QFont font = look.font(TextRole::LabelSmall);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QLocale locale;
    for (int i = 0; i < 7; ++i) {
        // The names come from the dates of the first row, so they follow the week's first day and
        // the layout direction without an order of their own.
        const QDate day = gridStart().addDays(i);
        const QRect cell = dayRect(day);
        painter.setPen(isWeekend(day) ? look.ios().tertiaryLabel : look.ios().secondaryLabel);
        painter.drawText(QRect(cell.left(), headerHeight, cell.width(), weekdayHeight), Qt::AlignCenter,
                         locale.dayName(day.dayOfWeek(), QLocale::ShortFormat));
    }
}

void MonthGrid::paintDay(QPainter &painter, const QDate &day) const
{
    const Look &look = Look::of(this);
    const QRect cell = dayRect(day);
    // QRect::center() is a whole pixel, and the 0.5 moves the circle's centre to the middle of
    // that pixel.
    const QRectF round(cell.center().x() - circle / 2.0 + 0.5, cell.top() + circleTop, circle, circle);
    // A day out of reach shows a faint number only.
    const bool reachable = day >= m_first && day <= m_last;
    const bool selected = reachable && day == m_selected;
    const bool today = reachable && day == m_today;
    QColor ink = day.month() == m_focused.month() ? look.theme().scheme.onSurface : look.ios().tertiaryLabel;
    // The order is the precedence: out of reach beats selected, and selected beats today, so today
    // once selected gets the full circle and not the tint.
    if (!reachable) {
        ink = look.ios().tertiaryLabel;
        ink.setAlphaF(ink.alphaF() * 0.5f);
    } else if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accent());
        painter.drawEllipse(round);
        ink = Qt::white;
    } else if (today) {
        QColor tint = look.accent();
        tint.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(round);
        ink = look.accent();
    }
    if (reachable && day == m_focused && FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addEllipse(round.adjusted(-3, -3, 3, 3));
        FocusRing::paint(painter, ring, this);
    }
    QFont font = look.font(TextRole::BodyLarge);
    font.setPixelSize(qRound(look.scaled(16)));
    if (selected || today)
        font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(round, Qt::AlignCenter, QString::number(day.day()));
    const int dots = reachable ? dotsOn(day) : 0;
    if (dots <= 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.ios().secondaryLabel);
    // The row of dots is centred as a whole: three dots take three widths and two gaps, and x
    // starts half of that left of the middle.
    const qreal span = dots * dot + (dots - 1) * dotGap;
    qreal x = cell.center().x() + 0.5 - span / 2;
    const qreal y = round.bottom() + 4;
    for (int i = 0; i < dots; ++i, x += dot + dotGap)
        painter.drawEllipse(QRectF(x, y, dot, dot));
}

void MonthGrid::choose(const QDate &day)
{
    // A click on the header or on a day out of range arrives here as an invalid date and must
    // leave the selection alone.
    if (!day.isValid())
        return;
    setSelected(day);
    setFocusedDay(m_selected);
    // Emitted even when the same day is chosen again, and with the clamped day, not the one passed
    // in.
    Q_EMIT daySelected(m_selected);
}

void MonthGrid::moveFocus(const QDate &day)
{
    setFocusedDay(day);
}

void MonthGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    choose(dayAt(event->position().toPoint()));
}

void MonthGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Qt sends an ordinary press before the double click, so the day has been chosen by then and
    // only the activation is left.
    const QDate day = dayAt(event->position().toPoint());
    if (day.isValid())
        Q_EMIT dayActivated(day);
}

void MonthGrid::wheelEvent(QWheelEvent *event)
{
    // A wheel or a sideways swipe moves by a month per step.
    const QPoint delta = event->angleDelta();
    // Small steps add up, which touchpads need: three of -50 make 150, which moves one month
    // forward and keeps 30 for the next event. The sign is turned so that scrolling down goes to
    // later months.
    m_wheel += std::abs(delta.x()) > std::abs(delta.y()) ? -delta.x() : -delta.y();
    while (std::abs(m_wheel) >= wheelStep) {
        const int step = m_wheel > 0 ? 1 : -1;
        m_wheel -= step * wheelStep;
        moveMonths(step);
    }
    // Accepted even at the end of the range, so that a parent does not start to scroll.
    event->accept();
}

void MonthGrid::keyPressEvent(QKeyEvent *event)
{
    // Right-to-left the next day lies to the left, so the two arrow keys swap direction.
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        return moveFocus(m_focused.addDays(-forward));
    case Qt::Key_Right:
        return moveFocus(m_focused.addDays(forward));
    case Qt::Key_Up:
        // Steps of a week may leave the month, and the grid then turns to the new one; at the end
        // of the range the focus stops on its last day.
        return moveFocus(m_focused.addDays(-7));
    case Qt::Key_Down:
        return moveFocus(m_focused.addDays(7));
    case Qt::Key_PageUp:
        return moveMonths(-1);
    case Qt::Key_PageDown:
        return moveMonths(1);
    case Qt::Key_Home:
        return moveFocus(month());
    case Qt::Key_End:
        // The day before the next month's first is this month's last, whatever its length.
        return moveFocus(month().addMonths(1).addDays(-1));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses and activates, Space only chooses. Repeats of a held key are dropped, so
        // one press acts once.
        if (!event->isAutoRepeat()) {
            choose(m_focused);
            Q_EMIT dayActivated(m_selected);
        }
        return;
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            choose(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MonthGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // setFocusedDay() is silent while the grid lacks the focus, so the current day is announced on
    // arrival.
    Accessible::notifyFocus(this, cellOf(m_focused));
    update();
}

void MonthGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool MonthGrid::event(QEvent *event)
{
    // Fonts and colours are read from the look at each paint, so a repaint picks up a changed
    // look.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::LayoutDirectionChange)
        update();
    return QWidget::event(event);
}

} // namespace zelmo
