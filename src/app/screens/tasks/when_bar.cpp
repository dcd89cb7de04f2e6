/*
 * Shows a task's day and time as two rows of chips and turns taps into requests for a new value.
 * build() creates and wires the chips once; refresh() derives every selection and label from
 * m_when and the clock. Taps and pickers all end in ask(), which only emits, so after construction
 * m_when changes through setWhen() alone. The pickers are coroutines that may finish after the bar
 * is gone, and they check for that before touching it.
 */
#include "screens/tasks/when_bar.h"

#include "core/clock.h"
#include "core/date_text.h"
#include "core/day_keys.h"
#include "core/detach.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/navigator.h"
#include "widgets/time_picker.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// In the order of time chips 1 to 3. The chip labels and isPreset() spell out the same hours, so a
// change here has to be made there too.
constexpr int presetHours[] = {9, 13, 18};

QDate localDate(const QDateTime &time)
{
    return time.toLocalTime().date();
}

bool isPreset(const TaskWhen &when)
{
    if (!when.hasTime())
        return false;
    const QTime t = when.due()->toLocalTime().time();
    // The minute has to be zero: 9:00 belongs to the "9 AM" chip, while 9:30 is shown by the
    // picked time chip.
    return t.minute() == 0 && (t.hour() == 9 || t.hour() == 13 || t.hour() == 18);
}

} // namespace

const QDate WhenBar::lastDay(2100, 1, 1);

WhenBar::WhenBar(Clock &clock, const TaskWhen &when, QWidget *parent) : QWidget(parent), m_clock(clock), m_when(when)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has to come before refresh(), which reaches the chips by index.
    build();
    refresh();
}

void WhenBar::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(4);
    const QMargins inset(12, 2, 12, 2);
    m_dayRow = new ChipRow({}, inset, this);
    m_timeRow = new ChipRow({}, inset, this);
    m_dayRow->setAccessibleName(QStringLiteral("Day"));
    m_timeRow->setAccessibleName(QStringLiteral("Time"));
    const QStringList days{QStringLiteral("No date"), QStringLiteral("Today"), QStringLiteral("Tomorrow"),
                           QStringLiteral("Pick day")};
    for (const QString &label : days) {
        auto *chip = new ChoiceChip(label);
        m_dayRow->addChip(chip);
        m_dayChips.append(chip);
    }
    const QStringList times{QStringLiteral("Any time"), QStringLiteral("9 AM"), QStringLiteral("1 PM"),
                            QStringLiteral("6 PM"), QStringLiteral("Pick time")};
    for (const QString &label : times) {
        auto *chip = new ChoiceChip(label);
        m_timeRow->addChip(chip);
        m_timeChips.append(chip);
    }
    layout->addWidget(m_dayRow);
    layout->addWidget(m_timeRow);

    // Asks for a fresh TaskWhen instead of altering the current one, so a time that was set does
    // not carry over.
    connect(m_dayChips[0], &ChoiceChip::clicked, this, [this] { ask(TaskWhen()); });
    // The index doubles as the day offset: 0 is today on chip 1, and 1 is tomorrow on chip 2. The
    // clock is read once per tap, so the day and the moment passed with it agree.
    for (int i = 0; i < 2; ++i) {
        connect(m_dayChips[i + 1], &ChoiceChip::clicked, this, [this, i] {
            const QDateTime now = m_clock.now();
            ask(m_when.withDay(localDate(now).addDays(i), now));
        });
    }
    connect(m_dayChips[3], &ChoiceChip::clicked, this, [this] { detach(pickDay()); });
    connect(m_timeChips[0], &ChoiceChip::clicked, this, [this] { ask(m_when.nextLine()); });
    for (int i = 0; i < 3; ++i) {
        const int hour = presetHours[i];
        connect(m_timeChips[i + 1], &ChoiceChip::clicked, this,
                [this, hour] { ask(m_when.withTime(hour, 0, m_clock.now())); });
    }
    connect(m_timeChips[4], &ChoiceChip::clicked, this, [this] { detach(pickTime()); });
}

void WhenBar::setWhen(const TaskWhen &when)
{
    m_when = when;
    refresh();
}

void WhenBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Today and tomorrow may be other days than at the last setWhen.
    refresh();
}

void WhenBar::refresh()
{
    const QDate today = localDate(m_clock.now());
    const QDate tomorrow = today.addDays(1);
    const std::optional<QDate> day = m_when.due() ? std::optional(localDate(*m_when.due())) : std::nullopt;
    // True only for a due day that neither "Today" nor "Tomorrow" covers, which leaves exactly one
    // day chip selected in every case.
    const bool other = day && *day != today && *day != tomorrow;
    m_dayChips[0]->setSelected(!day);
    // An empty optional equals no date, so without a due day this chip and the next stay off.
    m_dayChips[1]->setSelected(day == today);
    m_dayChips[2]->setSelected(day == tomorrow);
    m_dayChips[3]->setSelected(other);
    m_dayChips[3]->setLabel(other ? DateText::format(*day, QStringLiteral("EEE d MMM")) : QStringLiteral("Pick day"));

    const bool preset = isPreset(m_when);
    // Without a time, -1 matches none of the preset hours. For 9:30 the hour does match 9, which
    // is why the loop below also asks for preset.
    const int hour = m_when.hasTime() ? m_when.due()->toLocalTime().time().hour() : -1;
    m_timeChips[0]->setSelected(!m_when.hasTime());
    for (int i = 0; i < 3; ++i)
        m_timeChips[i + 1]->setSelected(preset && hour == presetHours[i]);
    const bool picked = m_when.hasTime() && !preset;
    m_timeChips[4]->setSelected(picked);
    m_timeChips[4]->setLabel(picked ? DateText::format(m_when.due()->toLocalTime().time(), QStringLiteral("h:mm a"))
                                    : QStringLiteral("Pick time"));
    // Built from the label, so it has to follow the setLabel() calls above.
    m_dayChips[3]->setAccessibleName(other ? QStringLiteral("Day %1").arg(m_dayChips[3]->label())
                                           : QStringLiteral("Pick day"));
    m_timeChips[4]->setAccessibleName(picked ? QStringLiteral("Time %1").arg(m_timeChips[4]->label())
                                             : QStringLiteral("Pick time"));
}

void WhenBar::ask(const TaskWhen &when)
{
    Q_EMIT whenRequested(when);
}

WhenBar::DayChoice WhenBar::dayChoice() const
{
    const QDateTime now = m_clock.now();
    const QDate today = localDate(now);
    DayChoice choice{today, today, lastDay};
    if (m_when.due()) {
        const QDate due = localDate(*m_when.due());
        choice.initial = due;
        // An overdue day moves the start of the range back, so that the initial day is not before
        // the first. Due on the 3rd with today the 10th, the range starts on the 3rd; due on the
        // 12th, it starts on the 10th and opens on the 12th.
        if (*m_when.due() < dayOnly(now))
            choice.first = due;
    }
    return choice;
}

QTime WhenBar::timeChoice() const
{
    if (m_when.hasTime()) {
        const QTime t = m_when.due()->toLocalTime().time();
        // Drops the seconds, as the pick works in hours and minutes.
        return QTime(t.hour(), t.minute());
    }
    // Suggests the next full hour: 14:20 gives 15:00. The remainder wraps 23:10 to 0:00, because
    // an hour of 24 would make an invalid QTime.
    return QTime((m_clock.now().toLocalTime().time().hour() + 1) % 24, 0);
}

QCoro::Task<> WhenBar::pickDay()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The bar can be destroyed while the picker is open. The guard lives in the coroutine's frame,
    // so it can be tested after the wait before any member is used.
    QPointer<WhenBar> self(this);
    const DayChoice choice = dayChoice();
    const std::optional<QDate> picked = co_await DayPicker::pick(*navigator, choice.initial, choice.first, choice.last);
    if (!self || !picked)
        co_return;
    // m_when is read only now, so a value set while the picker was open is the one that gets the
    // new day.
    ask(m_when.withDay(*picked, m_clock.now()));
}

QCoro::Task<> WhenBar::pickTime()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<WhenBar> self(this);
    // timeChoice() runs before the wait, while the bar still exists. An empty result means nothing
    // was picked, and no request is sent.
    const std::optional<QTime> picked = co_await TimePicker::pick(*navigator, timeChoice());
    if (!self || !picked)
        co_return;
    ask(m_when.withTime(picked->hour(), picked->minute(), m_clock.now()));
}

} // namespace zelmo
