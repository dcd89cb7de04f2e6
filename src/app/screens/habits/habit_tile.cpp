/*
 * Draws one habit as a row and turns taps and keys into writes to the store. Both setHabit() forms
 * and refresh() end in show(), which reads today's value, rebuilds the subtitle and brings the
 * controls into line. toggle(), countUp() and countDown() only write, and leave the controls to
 * the next show(); each gives up when the habit is archived or today's value is still being
 * written. The constructor makes no controls and no subtitle, so one of the three has to run
 * before the row is complete.
 */
#include "screens/habits/habit_tile.h"

#include "core/clock.h"
#include "core/detach.h"
#include "data/habit_store.h"
#include "screens/habits/habit_badge.h"
#include "screens/habits/habit_palette.h"
#include "services/sound_service.h"
#include "widgets/celebrate.h"
#include "widgets/check_circle.h"
#include "widgets/focus_ring.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The sound of a habit reaching today's goal.
constexpr Sfx habitSound = Sfx::Habit;

const QString separator = QStringLiteral("  ·  ");

constexpr int badgeLeft = 14;
constexpr int badgeSize = 38;
// What is left of the indent: 64 - 14 - 38 = 12 px between badge and name. The three always add up
// to textIndent, which keeps the name in line with the dividers.
constexpr int textGap = HabitTile::textIndent - badgeLeft - badgeSize;

// A counted habit's "one more": a ring filled to today's share of the target
// around a plus, or a check mark once the target is reached.
class CountRing : public QAbstractButton {
public:
    explicit CountRing(QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(44, 44);
    }
    // Hides QWidget::show(), which takes no arguments. The clamp keeps a count beyond the target,
    // such as 10 of 8, at one full turn.
    void show(qreal share, bool done, const QColor &colour)
    {
        m_share = std::clamp(share, 0.0, 1.0);
        m_done = done;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring(7, 7, 30, 30); // 34 px across the stroke's outer edge
        QColor track = m_colour;
        track.setAlphaF(0.18);
        painter.setPen(QPen(track, 4));
        painter.drawEllipse(ring);
        if (m_share > 0) {
            painter.setPen(QPen(m_colour, 4, Qt::SolidLine, Qt::RoundCap));
            // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. 90 *
            // 16 therefore starts at the top and the negative span runs clockwise: a share of 0.25
            // spans -1440, a quarter turn.
            painter.drawArc(ring, 90 * 16, -qRound(m_share * 360 * 16));
        }
        Icons::paint(painter, m_done ? QStringLiteral("checkmark") : QStringLiteral("plus"), QRectF(14.5, 14.5, 15, 15),
                     m_colour);
        if (FocusRing::shows(this)) {
            QPainterPath shape;
            shape.addEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
            FocusRing::paint(painter, shape, this);
        }
    }

private:
    qreal m_share = 0;
    bool m_done = false;
    QColor m_colour;
};

} // namespace

HabitTile::HabitTile(HabitStore &habits, SoundService &sound, Clock &clock, HabitPtr habit, QWidget *parent)
    : QWidget(parent),
      m_habits(habits),
      m_sound(sound),
      m_clock(clock),
      m_habit(std::move(habit)),
      m_row(new QHBoxLayout(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(62);
    // The badge and the texts are drawn in the room left of the controls.
    m_row->setContentsMargins(badgeLeft + badgeSize + textGap, 8, 4, 8);
    m_row->setSpacing(10);
    // The stretch goes in first, so controls added later by makeControls() end up at the right
    // edge.
    m_row->addStretch(1);
}

// Adds the kind of control the habit needs if the row lacks it and deletes nothing, so repeated
// calls are harmless. A row whose habit changes kind ends up with both, and show() hides the one
// that doesn't apply.
void HabitTile::makeControls()
{
    if (m_habit->archived)
        return;
    if (m_habit->isCount() && !m_count) {
        m_minus = new IconButton(QStringLiteral("minus.circle.fill"), QStringLiteral("One less"), 24, this);
        m_minus->setToolTip(QStringLiteral("One less"));
        m_minus->setFocusPolicy(Qt::StrongFocus);
        m_count = new CountRing(this);
        // The two buttons side by side: their tap areas leave room enough.
        auto *pair = new QHBoxLayout;
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(0);
        pair->addWidget(m_minus, 0, Qt::AlignVCenter);
        pair->addWidget(m_count, 0, Qt::AlignVCenter);
        m_row->addLayout(pair);
        connect(m_minus, &IconButton::clicked, this, &HabitTile::countDown);
        connect(m_count, &QAbstractButton::clicked, this, &HabitTile::countUp);
    } else if (!m_habit->isCount() && !m_check) {
        m_check = new CheckCircle(this);
        m_check->setDiameter(28);
        m_check->setFocusPolicy(Qt::StrongFocus);
        m_row->addWidget(m_check, 0, Qt::AlignVCenter);
        connect(m_check, &CheckCircle::valueRequested, this, [this] { detach(toggle()); });
    }
}

QDate HabitTile::today() const
{
    // Asked of the clock at every call and not stored, so a row that stays open past midnight
    // reads and writes the new day.
    return m_clock.now().date();
}

void HabitTile::setHabit(HabitPtr habit)
{
    m_habit = std::move(habit);
    refresh();
}

void HabitTile::setHabit(HabitPtr habit, const HabitStats &stats)
{
    m_habit = std::move(habit);
    show(stats);
}

QString HabitTile::subtitleFor(const HabitStore &habits, const Habit &habit, const HabitStats &stats,
                               const QDate &today)
{
    QStringList parts;
    // The unit is singular whatever the number, as it stands before "streak": 3 with "weeks" reads
    // "3 week streak". A unit other than "weeks" reads as "day".
    if (stats.currentStreak < 1)
        parts << QStringLiteral("No streak yet");
    else
        parts << QStringLiteral("%1 %2 streak")
                     .arg(stats.currentStreak)
                     .arg(stats.streakUnit == QLatin1String("weeks") ? QStringLiteral("week") : QStringLiteral("day"));
    if (habit.freq == QLatin1String("times"))
        parts << QStringLiteral("%1/%2 this week").arg(habits.doneThisWeek(habit)).arg(habit.timesPerWeek);
    // The unit goes in last because each arg() looks for markers in the text so far, and a unit
    // holding a "%" sequence could otherwise be taken for one. The outer trim drops the space left
    // by an empty unit: "2/8 " becomes "2/8".
    if (habit.isCount())
        parts << QStringLiteral("%1/%2 %3")
                     .arg(habits.valueOn(habit, today))
                     .arg(habit.target)
                     .arg(habit.unit.trimmed())
                     .trimmed();
    return parts.join(separator);
}

void HabitTile::refresh()
{
    // Works the figures out from the store; the setHabit() that takes stats skips this step.
    show(m_habits.statsFor(*m_habit));
}

void HabitTile::show(const HabitStats &stats)
{
    const Habit &habit = *m_habit;
    const QDate day = today();
    const QColor colour = HabitPalette::at(habit.color);
    const int value = m_habits.valueOn(habit, day);
    const bool done = habit.isDone(value);
    m_subtitleText = subtitleFor(m_habits, habit, stats, day);
    setAccessibleName(habit.name);
    setAccessibleDescription(m_subtitleText);
    update();
    // Has to come before the null checks below: on the first call it creates the controls they
    // fill in. For a habit archived from the start it creates none, and both blocks are skipped.
    makeControls();
    const bool counted = habit.isCount() && !habit.archived;
    if (m_check) {
        m_check->setVisible(!habit.isCount() && !habit.archived);
        m_check->setColor(colour);
        m_check->setValue(done);
        m_check->setLabel(done ? QStringLiteral("Mark not done") : QStringLiteral("Mark done"));
    }
    if (m_count) {
        m_minus->setVisible(counted);
        m_count->setVisible(counted);
        m_minus->setEnabled(value >= 1);
        m_minus->setInk(value >= 1 ? Ink::SecondaryLabel : Ink::TertiaryLabel);
        // A target of zero leaves the ring empty and avoids dividing by zero; 3 of 8 gives 0.375.
        const qreal share = habit.target > 0 ? qreal(value) / habit.target : 0;
        // The member is a plain QAbstractButton because CountRing is known only in this file. The
        // cast holds as long as makeControls() is the one place that sets it.
        static_cast<CountRing *>(m_count)->show(share, done, colour);
        m_count->setAccessibleName(QStringLiteral("One more, %1 of %2").arg(value).arg(habit.target));
        m_count->setToolTip(QStringLiteral("One more"));
    }
}

QCoro::Task<> HabitTile::toggle()
{
    // Habit and day are fixed here, since setHabit() may replace m_habit, or the date may change,
    // while the write is awaited.
    const HabitPtr habit = m_habit;
    const QDate day = today();
    HabitStore &habits = m_habits;
    if (habit->archived || habits.isWriting(habit->id, day))
        co_return;
    // Read before the write, because afterwards the store would give the new state.
    const bool marksDone = !habits.doneOn(*habit, day);
    if (marksDone)
        m_sound.play(habitSound);
    // The row may be deleted during the await. self has to be tested first below, as isVisible()
    // already uses the row.
    QPointer<HabitTile> self(this);
    co_await habits.toggle(habit, day);
    if (!self || !marksDone || !isVisible())
        co_return;
    // Counted after the write so that this tick is included: with 4 habits due, the fourth one
    // done gets the big celebration.
    const bool big = habits.doneTodayCount() == habits.dueToday().size();
    celebrate(m_check, {.big = big});
}

void HabitTile::countUp()
{
    const Habit &habit = *m_habit;
    const QDate day = today();
    if (habit.archived || m_habits.isWriting(habit.id, day))
        return;
    const int value = m_habits.valueOn(habit, day);
    // Picks out the one step that reaches the target: with a target of 8, 6 + 1 falls short and 7
    // + 1 passes. A day that is already done is ruled out, so extra units are counted without
    // sound or celebration.
    const bool reached = !habit.isDone(value) && value + 1 >= habit.target;
    // Not awaited, so the sound and the celebration don't wait for the write to finish.
    detach(m_habits.setValue(m_habit, day, value + 1));
    if (!reached)
        return;
    m_sound.play(habitSound);
    celebrate(m_count);
}

void HabitTile::countDown()
{
    const QDate day = today();
    const int value = m_habits.valueOn(*m_habit, day);
    // Stopping below one keeps the value handed to the store from going negative.
    if (m_habit->archived || value < 1 || m_habits.isWriting(m_habit->id, day))
        return;
    detach(m_habits.setValue(m_habit, day, value - 1));
}

QRect HabitTile::textRect() const
{
    int right = width() - 12;
    // The minus button stands for the pair, as it lies left of the ring. isVisible() is also false
    // for children of a hidden row, in which case the text room runs to 12 px from the edge.
    for (QWidget *control : {static_cast<QWidget *>(m_check), static_cast<QWidget *>(m_minus)})
        if (control && control->isVisible())
            right = std::min(right, control->x() - 10);
    const int left = badgeLeft + badgeSize + textGap;
    // A row too narrow for its controls gets an empty width, not a negative one.
    return QRect(left, 0, std::max(0, right - left), height());
}

void HabitTile::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = GroupedList::shapeFor(this);
    if (m_pressed)
        painter.fillPath(shape, look.theme().pressedOverlay());
    const Habit &habit = *m_habit;
    const QRectF badge(badgeLeft, (height() - badgeSize) / 2.0, badgeSize, badgeSize);
    HabitBadge::paint(painter, badge, habit.icon, habit.color, habit.name);

    const QRect texts = textRect();
    QFont nameFont = look.font(TextRole::BodyLarge);
    nameFont.setWeight(QFont::DemiBold);
    const QFont lineFont = look.font(TextRole::BodySmall);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics lineMetrics(lineFont);
    const int gap = 2;
    const int total = nameMetrics.height() + gap + lineMetrics.height();
    // Name, gap and line are centred as one block: heights of 20 and 16 make 38, which starts at
    // 12 in a row of 62.
    const int top = (height() - total) / 2;
    painter.setFont(nameFont);
    painter.setPen(look.ink(Ink::OnSurface));
    painter.drawText(QRect(texts.left(), top, texts.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(habit.name, Qt::ElideRight, texts.width()));
    painter.setFont(lineFont);
    painter.setPen(look.ink(Ink::SecondaryLabel));
    painter.drawText(QRect(texts.left(), top + nameMetrics.height() + gap, texts.width(), lineMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     lineMetrics.elidedText(m_subtitleText, Qt::ElideRight, texts.width()));
    if (FocusRing::shows(this))
        FocusRing::paint(painter, shape, this);
}

void HabitTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void HabitTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Kept aside because any release ends the pressed look. The row opens only if the press began
    // on it and the left button is let go inside it, so dragging off cancels.
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT openRequested(m_habit->id);
    QWidget::mouseReleaseEvent(event);
}

void HabitTile::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT openRequested(m_habit->id);
        return;
    case Qt::Key_Space:
        // Space does what the control at the end does. An archived habit needs no check here, as
        // both methods return early for it.
        if (m_habit->isCount())
            countUp();
        else
            detach(toggle());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace zelmo
