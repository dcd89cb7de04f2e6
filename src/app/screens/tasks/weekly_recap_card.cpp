/*
 * Shows a summary of the last seven days as a card that is thrown away and built anew instead of
 * being updated. Change signals from the settings and the stores pass through rebuildLater() to
 * rebuild(), which drops the old card, checks the day, the stored hide key and the figures, and
 * calls build() only if there is something to show. A null m_card therefore means that nothing is
 * shown. Hiding only writes the setting; the card goes at a later rebuild that finds the key.
 */
#include "screens/tasks/weekly_recap_card.h"

#include "core/day_keys.h"
#include "core/detach.h"
#include "core/local_time.h"
#include "core/pct.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "data/range.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/glass.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int eveningFrom = 17;
constexpr double steadyRate = 0.8;
// The close button sits closer to the card's end than the figures.
constexpr int closeRoom = 8;

} // namespace

WeeklyRecapCard::WeeklyRecapCard(SettingsService &settings, DataStore &data, HabitStore &habits, MoneyStore &money,
                                 Clock clock, QWidget *parent)
    : QWidget(parent),
      m_settings(settings),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    // Installed before the first rebuild(), which reaches it through layout().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    connect(&settings, &SettingsService::changed, this, &WeeklyRecapCard::rebuildLater);
    connect(&data, &DataStore::changed, this, &WeeklyRecapCard::rebuildLater);
    connect(&habits, &HabitStore::changed, this, &WeeklyRecapCard::rebuildLater);
    connect(&money, &MoneyStore::changed, this, &WeeklyRecapCard::rebuildLater);
    rebuild();
}

void WeeklyRecapCard::setClock(Clock clock)
{
    // The clock must be callable, since rebuild() calls it at once; the fallback to the wall clock
    // belongs to the constructor.
    m_clock = std::move(clock);
    rebuild();
}

bool WeeklyRecapCard::dueNow(const QDateTime &time)
{
    // Weekday and hour are judged in local time. On a Sunday, 16:59 has hour 16 and is too early,
    // while 17:00 is due.
    const QDateTime local = time.toLocalTime();
    const int day = local.date().dayOfWeek();
    return day == Qt::Monday || (day == Qt::Sunday && local.time().hour() >= eveningFrom);
}

WeeklyRecapCard::Figures WeeklyRecapCard::figures(const QDateTime &now) const
{
    const QDate today = now.date();
    const QDate first = today.addDays(-6);
    Figures out;
    for (const TaskPtr &task : m_data.tasks()) {
        // Done tasks are counted by their due date, not by when they were finished, so a done task
        // without a due date is left out.
        if (!task->done || !task->due)
            continue;
        const QDate day = task->due->date();
        out.tasksDone += day >= first && day <= today ? 1 : 0;
    }
    // Left empty without active habits, so that build() omits the figure instead of showing a rate
    // of zero.
    if (!m_habits.active().isEmpty())
        out.habitRate = m_habits.overallRate(7);
    // Runs from the midnight that opens the first day to the midnight that ends today, covering
    // the same seven dates as the tasks.
    const Range window{localDateTime(first, QTime(0, 0)), localDateTime(today.addDays(1), QTime(0, 0))};
    out.spent = m_money.summarize(window).spent;
    return out;
}

void WeeklyRecapCard::rebuildLater()
{
    // Several changes in one turn of the event loop share a single rebuild. The flag is cleared
    // before rebuild() runs, so a change signalled during it queues another. The delay also keeps
    // the hide button from being deleted inside its own click handler.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        rebuild();
    });
}

void WeeklyRecapCard::rebuild()
{
    // The pointers cleared below lead into this card. They have to go with it, before a resize
    // runs fitValues() or a caller asks for the values.
    delete m_card;
    m_card = nullptr;
    m_closing = nullptr;
    m_hide = nullptr;
    m_values.clear();
    m_labels.clear();
    layout()->setContentsMargins(0, 0, 0, 0);
    const QDateTime now = m_clock();
    if (!dueNow(now) || m_settings.get(SettingKeys::recap) == dayKey(now.date()))
        return updateGeometry();
    const Figures numbers = figures(now);
    // A missing habit rate counts as zero here. One figure other than zero is enough to show the
    // card.
    if (numbers.tasksDone == 0 && numbers.habitRate.value_or(0) == 0 && numbers.spent == 0)
        return updateGeometry();
    build(numbers);
}

void WeeklyRecapCard::build(const Figures &numbers)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new TextView(QStringLiteral("Your week"), TextRole::TitleMedium, Ink::OnSurface), 1,
                      Qt::AlignVCenter);
    m_hide = new IconButton(QStringLiteral("xmark"), QStringLiteral("Hide until next week"), 18);
    m_hide->setInk(Ink::SecondaryLabel);
    m_hide->setToolTip(QStringLiteral("Hide until next week"));
    header->addWidget(m_hide);
    column->addLayout(header);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    m_stats = new QHBoxLayout;
    // The figures end as far in as they start, past the close button's room.
    m_stats->setContentsMargins(0, 0, m.glassPadding - closeRoom, 0);
    m_stats->setSpacing(8);
    column->addLayout(m_stats);
    addStat(QString::number(numbers.tasksDone),
            numbers.tasksDone == 1 ? QStringLiteral("task done") : QStringLiteral("tasks done"));
    if (numbers.habitRate)
        addStat(pct(*numbers.habitRate), QStringLiteral("habits kept"));
    addStat(m_money.fmt(numbers.spent), QStringLiteral("spent"));
    // The threshold is inclusive: a rate of exactly 0.8 earns the line. Without a rate or below
    // it, m_closing stays null.
    if (numbers.habitRate && *numbers.habitRate >= steadyRate) {
        column->addSpacing(10);
        m_closing = new TextView(QStringLiteral("A steady week. Nicely done."), TextRole::BodyMedium,
                                 Ink::SecondaryLabel);
        column->addWidget(m_closing);
    }
    m_card = new Glass(content);
    // The right inset is only closeRoom, which lets the button sit near the edge; the margin of
    // the figures' row makes up the rest. With a padding of 20, that row adds 12 to the 8 and ends
    // 20 from the edge.
    m_card->setInset(QMargins(m.glassPadding, 14, closeRoom, 16));
    m_card->setRadius(20);
    layout()->addWidget(m_card);
    layout()->setContentsMargins(m.cardInset, m.cardGap, m.cardInset, 0);
    // Fixed when the card is built, so the click stores the day this card was made for.
    const QString today = dayKey(m_clock().date());
    connect(m_hide, &QAbstractButton::clicked, this,
            [this, today] { detach(m_settings.set(QString(SettingKeys::recap), today)); });
    fitValues();
}

void WeeklyRecapCard::addStat(const QString &value, const QString &label)
{
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto *number = new TextView(value, TextRole::HeadlineSmall, Ink::OnSurface);
    number->setTabularFigures(true);
    number->setMaxLines(1);
    auto *caption = new TextView(label, TextRole::BodySmall, Ink::SecondaryLabel);
    caption->setMaxLines(1);
    box->addWidget(number);
    box->addWidget(caption);
    // Equal stretch gives the figures equal shares of the row, whether there are two or three.
    m_stats->addLayout(box, 1);
    m_values << number;
    m_labels << caption;
}

QStringList WeeklyRecapCard::values() const
{
    QStringList out;
    for (const TextView *view : m_values)
        out << view->text();
    return out;
}

QStringList WeeklyRecapCard::labels() const
{
    QStringList out;
    for (const TextView *view : m_labels)
        out << view->text();
    return out;
}

// A value wider than its column is drawn smaller until it fits.
void WeeklyRecapCard::fitValues()
{
    const qreal base = Look::of(this).style(TextRole::HeadlineSmall).size;
    for (TextView *view : std::as_const(m_values)) {
        // Measuring starts from the full size each time, so shrinking does not add up over
        // repeated resizes and a value grows back when there is room again.
        view->setSize(base);
        const qreal natural = view->naturalWidth();
        const int room = view->width();
        // Scales by room over natural width, but not below half size. At a base of 28 and a room
        // of 100, a width of 140 gives 20, while a width of 400 would give 7 and is held at 14. A
        // room of zero, as before any layout, leaves the base size.
        if (room > 0 && natural > room)
            view->setSize(std::max(base * room / natural, base * 0.5));
    }
}

void WeeklyRecapCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitValues();
}

} // namespace zelmo
