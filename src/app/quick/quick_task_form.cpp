/*
 * Collects a title and an optional time and saves them as a task, in two variants: a plain task
 * may have no time, a reminder starts with one. The chosen time in m_due is the single source for
 * the chips and the line below them, which refresh() recomputes after a change of time, title or
 * saving state. Saving writes the task, then reschedules reminders, then reports that it is done.
 * Waits can outlast the form, so the coroutines check a guarded pointer after each one.
 */
#include "quick/quick_task_form.h"

#include "core/date_text.h"
#include "core/detach.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/task.h"
#include "screens/habits/flow_box.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/filled_button.h"
#include "widgets/guarded_write.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString kTag = LogTag();

constexpr int kChipIcon = 18;
// A chip counts as chosen when its time is less than this far from m_due. After eight, "tonight"
// moves with the clock: chosen at 20:30:40 it is 21:30:40, and ten seconds later it works out as
// 21:30:50. An exact comparison would drop the selection at the next keystroke.
constexpr qint64 kSameChoiceMs = 60 * 1000;

struct PresetChip {
    const char *preset;
    const char *label;
    const char *icon;
};

constexpr PresetChip kPresets[] = {
    {"none", "No time", "minus.circle.fill"},
    {"hour", "In 1 hour", "timer"},
    {"tonight", "Tonight", "moon.zzz"},
    {"tomorrow", "Tomorrow", "sun"},
};

QVBoxLayout *spaced(QVBoxLayout *column, int gap, QWidget *part)
{
    column->addSpacing(gap);
    column->addWidget(part);
    return column;
}

} // namespace

QuickTaskForm::QuickTaskForm(DataStore &data, bool reminder, std::optional<QString> preset,
                             std::function<void()> onDone, Reschedule reschedule, QWidget *parent)
    : QWidget(parent),
      m_data(data),
      m_reminder(reminder),
      m_onDone(std::move(onDone)),
      m_reschedule(std::move(reschedule))
{
    // A reminder without a preset starts an hour ahead, while a task without one starts with no
    // time.
    if (!preset && m_reminder)
        preset = QStringLiteral("hour");
    // Assigned directly, because setDue() would call refresh() before the widgets it touches
    // exist.
    if (preset)
        m_due = presetTime(*preset, m_data.clock().now());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    // The gaps differ from part to part and come from spaced(), so the layout adds none of its
    // own.
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_title = new QLineEdit;
    m_title->setPlaceholderText(m_reminder ? QStringLiteral("Remind me to…") : QStringLiteral("What needs doing?"));
    m_title->setAccessibleName(m_reminder ? QStringLiteral("Reminder") : QStringLiteral("Task"));
    spaced(column, 16, m_title);
    connect(m_title, &QLineEdit::textChanged, this, &QuickTaskForm::refresh);
    // Return does not go through the button, so its disabled state gives no protection here;
    // save() checks the title and m_saving again itself.
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        if (!trimmedTitle().isEmpty())
            detach(save(), kTag);
    });

    auto *when = new TextView(QStringLiteral("When"), TextRole::LabelLarge);
    spaced(column, 16, when);
    spaced(column, 8, buildChips());

    m_dueRow = new QWidget;
    auto *dueLine = new QHBoxLayout(m_dueRow);
    dueLine->setContentsMargins(0, 0, 0, 0);
    dueLine->setSpacing(8);
    dueLine->addWidget(new IconView(QStringLiteral("bell"), kChipIcon, Ink::SecondaryLabel));
    m_dueText = new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel);
    dueLine->addWidget(m_dueText, 1);
    spaced(column, 12, m_dueRow);

    m_save = new FilledButton(m_reminder ? QStringLiteral("Set reminder") : QStringLiteral("Add task"));
    spaced(column, 24, m_save);
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(save(), kTag); });

    auto *note = new TextView(QStringLiteral("Saved right away. Nothing you wrote before is shown here."),
                              TextRole::BodySmall, Ink::SecondaryLabel);
    note->setAlignment(Qt::AlignHCenter);
    spaced(column, 10, note);
    column->addStretch(1);

    // The list has at least three chips even for a reminder, so first() is valid.
    setTabOrder(m_title, m_chips.first());
    // Has to come last: it reads or sets the title, the chips, the time line and the save button.
    refresh();
}

QWidget *QuickTaskForm::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(
        new IconView(m_reminder ? QStringLiteral("bell") : QStringLiteral("checkmark.circle"), 24, Ink::Accent));
    auto *title = new TextView(m_reminder ? QStringLiteral("New reminder") : QStringLiteral("New task"),
                               TextRole::TitleLarge);
    title->setWeight(700);
    row->addWidget(title, 1, Qt::AlignVCenter);
    m_close = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), 22);
    row->addWidget(m_close);
    // Closing reports done without saving, so what was typed is dropped.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    return header;
}

QWidget *QuickTaskForm::buildChips()
{
    auto *box = new FlowBox(8);
    for (const PresetChip &p : kPresets) {
        const QString preset = QString::fromLatin1(p.preset);
        // Leaving this chip out means no chip can take a reminder's time away.
        if (m_reminder && preset == QLatin1String("none"))
            continue;
        auto *chip = new ChoiceChip(QString::fromUtf8(p.label));
        chip->setIcon(QString::fromLatin1(p.icon), kChipIcon);
        // The key by which refresh() and chipOf() recognise the chip again; the label plays no
        // part in it.
        chip->setProperty("preset", preset);
        connect(chip, &ChoiceChip::clicked, this, [this, preset] { choose(preset); });
        box->add(chip);
        m_chips.append(chip);
    }
    // Not added to m_chips, so refresh() does not mark it as selected, whatever time was picked.
    m_pick = new ChoiceChip(QStringLiteral("Pick…"));
    m_pick->setIcon(QStringLiteral("calendar"), kChipIcon);
    m_pick->setAccessibleName(QStringLiteral("Pick a day and time"));
    connect(m_pick, &ChoiceChip::clicked, this, [this] { detach(pick(), kTag); });
    box->add(m_pick);
    return box;
}

// Works out a preset's time from the given moment; a name it does not know is treated as "hour".
// "Tomorrow" is 09:00 on the next calendar day, even just after midnight.
QDateTime QuickTaskForm::presetTime(const QString &preset, const QDateTime &now)
{
    if (preset == QLatin1String("tonight")) {
        const QDateTime tonight = localDateTime(now.date(), QTime(20, 0));
        // At 18:30 this gives 20:00 today. From 20:00 sharp onwards that is no longer ahead, so it
        // becomes an hour from now, seconds included: 21:15:40 gives 22:15:40.
        return tonight > now ? tonight : now.addSecs(3600);
    }
    if (preset == QLatin1String("tomorrow"))
        return localDateTime(now.date().addDays(1), QTime(9, 0));
    // Seconds are dropped before the hour is added, so 14:23:45 gives 15:23:00. Adding seconds
    // carries over midnight: 23:30 gives 00:30 the next day.
    const QTime minute(now.time().hour(), now.time().minute());
    return localDateTime(now.date(), minute).addSecs(3600);
}

ChoiceChip *QuickTaskForm::chipOf(const QString &preset) const
{
    for (ChoiceChip *chip : m_chips) {
        if (chip->property("preset").toString() == preset)
            return chip;
    }
    // Reached for an unknown name, and for "none" on a reminder, so callers have to expect null.
    return nullptr;
}

void QuickTaskForm::setDue(const std::optional<QDateTime> &due)
{
    m_due = due;
    refresh();
}

void QuickTaskForm::choose(const QString &preset)
{
    // Handled apart, since presetTime() would take "none" for an hour from now.
    if (preset == QLatin1String("none"))
        setDue(std::nullopt);
    else
        setDue(presetTime(preset, m_data.clock().now()));
}

// Selection follows from m_due and the present time, not from which chip was clicked, so a time
// set through the pickers can light a chip. Two can be lit together: at 19:00:20 both "hour" and
// "tonight" give 20:00.
void QuickTaskForm::refresh()
{
    const QDateTime now = m_data.clock().now();
    for (ChoiceChip *chip : m_chips) {
        const QString preset = chip->property("preset").toString();
        if (preset == QLatin1String("none")) {
            chip->setSelected(!m_due);
            continue;
        }
        // Without a time the distance is set to the limit itself, which the strict comparison
        // below rejects, so no timed chip is selected.
        const qint64 apart = m_due ? qAbs(m_due->msecsTo(presetTime(preset, now))) : kSameChoiceMs;
        chip->setSelected(apart < kSameChoiceMs);
    }
    m_dueRow->setVisible(m_due.has_value());
    if (m_due)
        m_dueText->setText(QStringLiteral("You will be reminded ") +
                           DateText::format(*m_due, QStringLiteral("EEE, d MMM · h:mm a")));
    m_save->setEnabled(!trimmedTitle().isEmpty() && !m_saving);
}

QString QuickTaskForm::trimmedTitle() const
{
    return m_title->text().trimmed();
}

// Asks for a day, then a time. m_due changes after both answers, so giving up at either step
// leaves the earlier choice as it was.
QCoro::Task<> QuickTaskForm::pick()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<QuickTaskForm> self(this);
    const QDateTime now = m_data.clock().now();
    // The pickers open on the time already chosen, or on the present moment when there is none.
    const QDateTime start = m_due.value_or(now);
    const std::optional<QDate> day = co_await DayPicker::pick(*navigator, start.date(), now.addSecs(-24 * 3600).date(),
                                                              QDate(2100, 1, 1));
    if (!self || !day)
        co_return;
    const std::optional<QTime> time = co_await TimePicker::pick(*navigator,
                                                                QTime(start.time().hour(), start.time().minute()));
    if (!self || !time)
        co_return;
    setDue(localDateTime(*day, QTime(time->hour(), time->minute())));
}

QCoro::Task<> QuickTaskForm::save()
{
    const QString title = trimmedTitle();
    // Stops a second save while one is under way, which would store the same title again under
    // another id.
    if (title.isEmpty() || m_saving)
        co_return;
    QPointer<QuickTaskForm> self(this);
    Task task(QUuid::createUuid().toString(QUuid::WithoutBraces), title);
    task.due = m_due;
    // Having a time is what makes a task remind; the reminder variant sets nothing further on it.
    task.remind = m_due.has_value();
    task.created = m_data.clock().now();
    // Set before the first wait, and refresh() then disables the button, so clicks during the
    // write cannot start another save.
    m_saving = true;
    refresh();
    const WriteTexts texts{kTag, QStringLiteral("The task could not be saved")};
    const bool saved = co_await guardedWrite(this, m_data.saveTask(std::move(task)), texts);
    if (!self)
        co_return;
    // Runs after the write has succeeded, so that the new task can be taken into account. The
    // function is copied into the frame to outlive the form.
    if (saved && m_reschedule) {
        Reschedule reschedule = m_reschedule;
        co_await reschedule();
        if (!self)
            co_return;
    }
    // Released after a failed write as well: the form stays open with its text and can be saved
    // again, under a new id.
    m_saving = false;
    refresh();
    // Comes last, because it can lead to this form being removed; no member is touched afterwards.
    if (saved && m_onDone)
        m_onDone();
}

void QuickTaskForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The title takes the focus on the first show; later ones leave it where the user put it.
    if (!m_focused) {
        m_focused = true;
        m_title->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace zelmo
