/*
 * Shows the journal's settings in rows that are built once and then only updated. Data runs in a
 * circle: a control writes its setting, the settings service signals the change, and refresh()
 * copies the stored values back into the rows, so the settings and not the widgets hold the truth.
 * The longer flows, for the lock and for the reminder time, are coroutines that wait on dialogs.
 * They keep references to the services in locals and a guarded pointer to the widget, because the
 * widget may be deleted while they wait.
 */
#include "journal/journal_settings_body.h"

#include "core/detach.h"
#include "journal/journal_pin_dialog.h"
#include "screens/lock/recovery_question.h"
#include "screens/settings/settings_rows.h"
#include "services/lock_delay.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/app_icon_tile.h"
#include "widgets/focus_ring.h"
#include "widgets/grouped_list.h"
#include "widgets/hint_icon.h"
#include "widgets/hint_title.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace zelmo {

namespace {

// Also the stem of the control names of the grace block, its hint icon and its slider, so
// rewording it renames those controls too.
const QString graceTitle = QStringLiteral("Ask for the PIN again");
const QString reminderTitle = QStringLiteral("Daily reminder to write");

// The sheet of lock choices: a tap closes it with the choice's value.
QWidget *lockChoices(bool appPin)
{
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(Look::of(sheet).theme().metrics.sheetPadding);
    auto *list = new GroupedList(sheet);
    list->setDividerIndent(SettingsRows::dividerIndent);
    list->setRadius(16);
    struct Choice {
        QString title;
        QString icon;
        QString value;
    };
    QList<Choice> choices;
    // The app's PIN is offered only where there is one; otherwise a separate PIN is the sole kind
    // of choice.
    if (appPin)
        choices.append({QStringLiteral("Use my app PIN"), QStringLiteral("lock"), QStringLiteral("app")});
    // The values carry mode and length in one word, and changeLock() takes them apart again. It
    // knows "app" and "own6" by name and treats any other value as 4 digits, so a new choice here
    // needs a branch there.
    choices.append({QStringLiteral("Separate PIN · 4 digits"), QStringLiteral("lock.shield"), QStringLiteral("own4")});
    choices.append({QStringLiteral("Separate PIN · 6 digits"), QStringLiteral("lock.shield"), QStringLiteral("own6")});
    for (const Choice &choice : choices) {
        ListRow *row = SettingsRows::row(choice.title, choice.icon, SettingsRows::gray());
        row->setTappable(true);
        // The handler keeps its own copy: the list of choices is gone by the time a row is tapped.
        const QString value = choice.value;
        QObject::connect(row, &ListRow::tapped, sheet, [sheet, value] { Navigator::close(sheet, value); });
        list->addRow(row);
    }
    layout->addWidget(list);
    sheet->setAccessibleName(QStringLiteral("Journal lock"));
    return sheet;
}

// The grace slider, ringed while it has the keyboard's focus.
class GraceSlider : public QSlider {
public:
    GraceSlider() : QSlider(Qt::Horizontal) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The slider paints itself first, so that the ring lies on top of it.
        QSlider::paintEvent(event);
        if (!FocusRing::shows(this))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke runs along the middle of its path. Moving the path in by half the ring's width
        // keeps the outer half inside the widget, where it is not clipped.
        const qreal inset = FocusRing::width / 2;
        const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath shape;
        // Half the height as radius makes the two ends half circles.
        shape.addRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        FocusRing::paint(painter, shape, this);
    }
};

} // namespace

// The index in this list is the slider's position, so 0 stands for 0 minutes and 12 for 120. The
// steps have to stay in rising order for the slider to run from short to long. A stored time whose
// step is removed falls back to position 0, though its label still tells the real minutes.
const QList<int> &JournalSettingsBody::graceSteps()
{
    static const QList<int> steps{0, 1, 2, 3, 5, 10, 15, 20, 30, 45, 60, 90, 120};
    return steps;
}

QString JournalSettingsBody::graceLabel(int minutes)
{
    if (minutes <= 0)
        return QStringLiteral("Every time I open it");
    if (minutes < 60)
        return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    QString text = hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    if (rest != 0)
        text += QStringLiteral(" %1 min").arg(rest);
    return text;
}

int JournalSettingsBody::gracePosition(int minutes)
{
    // indexOf() gives -1 for a time that is not a step, and the maximum turns that into 0.
    return int(std::max<qsizetype>(0, graceSteps().indexOf(minutes)));
}

QString JournalSettingsBody::lockText(const SettingsService &settings)
{
    // The set-up flag comes before the mode, so that no PIN is named while the journal has yet to
    // be set up.
    if (!settings.get(SettingKeys::journalSetup))
        return QStringLiteral("Not set up yet (you will be asked when you open the journal)");
    if (settings.get(SettingKeys::journalMode) != QLatin1String("own"))
        return QStringLiteral("Uses your app PIN");
    return QStringLiteral("Separate %1-digit PIN").arg(settings.journalPinLen());
}

QTime JournalSettingsBody::reminderStart(const QString &stored)
{
    const QStringList parts = stored.split(u':');
    bool hoursRead = false;
    bool minutesRead = false;
    // value() gives an empty string for a missing part, so a text without a colon needs no check
    // of its own here. The two flags are needed because a failed toInt() gives 0: without them
    // "ab:cd" would pass as midnight. "07:05" is kept, while "24:00" is no valid time and
    // "08:30:00" has three parts, so both start at 21:00.
    const int hours = parts.value(0).toInt(&hoursRead);
    const int minutes = parts.value(1).toInt(&minutesRead);
    const QTime time(hours, minutes);
    // A text that reads as no time of day starts where an empty one does.
    if (parts.size() != 2 || !hoursRead || !minutesRead || !time.isValid())
        return QTime(21, 0);
    return time;
}

JournalSettingsBody::JournalSettingsBody(SettingsService &settings, SecretChecks &secrets, SoundService *sound,
                                         Clock &clock, QWidget *parent)
    : QWidget(parent),
      m_settings(settings),
      m_secrets(secrets),
      m_sound(sound),
      m_clock(clock),
      m_group(new GroupedList(this))
{
    setAccessibleName(QStringLiteral("Journal settings"));
    m_group->setDividerIndent(SettingsRows::dividerIndent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    // The order is fixed: build() makes the rows, and refresh() fills them and uses their pointers
    // without testing them.
    build();
    connect(&settings, &SettingsService::changed, this, &JournalSettingsBody::refresh);
    refresh();
}

// Makes the rows without their stored values, which refresh() fills in. Each handler either writes
// a setting or starts a flow, and none of them changes another row directly.
void JournalSettingsBody::build()
{
    auto tiled = [](ListRow *row, const QString &icon, AppIconTile::Tone tone) {
        row->setLeading(new AppIconTile(icon, tone, SettingsRows::tileSize));
    };

    m_lock = SettingsRows::row(QStringLiteral("Journal lock"));
    // The not-set-up text is long; a narrow card shows it whole.
    m_lock->subtitleView()->setMaxLines(0);
    tiled(m_lock, QStringLiteral("lock"), &IosTokens::indigo);
    m_change = new TextButton(QStringLiteral("Change"));
    m_change->setObjectName(SettingsRows::controlName(QStringLiteral("Journal lock:change")));
    m_change->setAccessibleName(QStringLiteral("Change the journal lock"));
    m_lock->setTrailing(m_change);
    connect(m_change, &QAbstractButton::clicked, this, [this] { detach(changeLock()); });
    m_group->addRow(m_lock);

    m_grace = graceBlock();
    m_group->addRow(m_grace);

    m_reminder = SettingsRows::row(reminderTitle);
    tiled(m_reminder, QStringLiteral("bell"), &IosTokens::red);
    m_switch = SettingsRows::addSwitch(m_reminder, false, [this](bool on) {
        // A switch that already agrees with the settings has nothing to do. This also ends the
        // round when refresh() sets the switch, which would otherwise open the time picker or
        // write again.
        const bool stored = !m_settings.journalReminder().isEmpty();
        if (on == stored)
            return;
        // Switching on stores nothing by itself; only a picked time does. Off is the empty time,
        // as the reminder has no flag of its own.
        if (on)
            detach(pickReminderTime());
        else
            detach(m_settings.set(SettingKeys::journalRemind, QString()));
    });
    m_group->addRow(m_reminder);

    m_time = SettingsRows::row(QStringLiteral("Reminder time"));
    // Under the switch's title: where the tiles' column ends.
    auto *indent = new QWidget;
    indent->setFixedSize(SettingsRows::tileSize, 1);
    m_time->setLeading(indent);
    m_timeButton = new TextButton;
    m_timeButton->setObjectName(SettingsRows::controlName(QStringLiteral("Reminder time:button")));
    m_time->setTrailing(m_timeButton);
    connect(m_timeButton, &QAbstractButton::clicked, this, [this] { detach(pickReminderTime()); });
    m_group->addRow(m_time);
}

QWidget *JournalSettingsBody::graceBlock()
{
    auto *box = new QWidget;
    box->setObjectName(SettingsRows::controlName(graceTitle));
    box->setAccessibleName(graceTitle);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    auto *tile = new AppIconTile(QStringLiteral("timer"), &IosTokens::orange, SettingsRows::tileSize);
    auto *icon = new HintIcon(QStringLiteral("journal-grace"), tile);
    icon->setObjectName(SettingsRows::controlName(graceTitle + QStringLiteral(":hint")));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new HintTitle(graceTitle, QStringLiteral("journal-grace"),
                                    QStringLiteral("Left to right: every time, then up to 2 hours after you leave "
                                                   "the journal.")));
    m_graceText = new TextView(QString(), TextRole::BodyMedium, Ink::Accent);
    m_graceText->setWeight(600);
    column->addWidget(m_graceText);
    m_slider = new GraceSlider;
    m_slider->setObjectName(SettingsRows::controlName(graceTitle + QStringLiteral(":slider")));
    m_slider->setAccessibleName(graceTitle);
    // The range follows the list: 13 steps give positions 0 to 12.
    m_slider->setRange(0, int(graceSteps().size()) - 1);
    m_slider->setSingleStep(1);
    // A slider's default page step is 10, which would leap over most of the 13 positions.
    m_slider->setPageStep(1);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    // Room for the focus ring around the handle.
    m_slider->setMinimumHeight(28);
    // The label follows each position at once, before the setting is stored. The comparison avoids
    // writing a time that is already there.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        const int minutes = graceSteps().value(position);
        m_graceText->setText(graceLabel(minutes));
        m_slider->setAccessibleDescription(graceLabel(minutes));
        if (minutes != m_settings.get(SettingKeys::journalGrace))
            detach(m_settings.set(SettingKeys::journalGrace, minutes));
    });
    column->addWidget(m_slider);
    row->addLayout(column, 1);
    return box;
}

// Brings each row in line with the settings and can run at any time after build(). It changes the
// slider and the switch only where they differ from what is stored.
void JournalSettingsBody::refresh()
{
    m_lock->setSubtitle(lockText(m_settings));
    const int grace = m_settings.get(SettingKeys::journalGrace);
    m_graceText->setText(graceLabel(grace));
    // The slider under the pointer is the one writing.
    if (!m_slider->isSliderDown() && m_slider->value() != gracePosition(grace)) {
        // Without the blocker the move would count as the user's and be written back. A stored 7
        // minutes, which is no step, puts the slider at 0, and its signal would then overwrite the
        // 7 with 0.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(gracePosition(grace));
    }
    m_slider->setAccessibleDescription(graceLabel(grace));
    const QString remind = m_settings.journalReminder();
    m_reminder->setSubtitle(remind.isEmpty() ? QStringLiteral("Off") : QStringLiteral("Every day at ") + remind);
    if (m_switch->isChecked() != !remind.isEmpty())
        m_switch->setCheckedNow(!remind.isEmpty());
    m_timeButton->setText(remind);
    m_timeButton->setAccessibleName(QStringLiteral("Reminder time ") + remind);
    // Without a reminder there is no time to show or change, so the row goes away and the switch
    // alone is left.
    m_time->setVisible(!remind.isEmpty());
}

// Where the widget has no message host the text is dropped silently.
void JournalSettingsBody::snack(const QString &text)
{
    if (MessageHost *host = MessageHost::of(this)) {
        BarMessage message;
        message.text = text;
        message.durationMs = 4000;
        host->show(std::move(message));
    }
}

// Serves both the switch and the time button. A picked time is stored even if the widget was
// deleted meanwhile, since the settings are reached through the local reference; only the refresh
// needs the widget.
QCoro::Task<> JournalSettingsBody::pickReminderTime()
{
    QPointer<JournalSettingsBody> self(this);
    Navigator *navigator = Navigator::of(this);
    SettingsService &settings = m_settings;
    // Nothing can be picked without a navigator, so the refresh puts a switch just turned on back
    // to off.
    if (!navigator) {
        refresh();
        co_return;
    }
    const std::optional<QTime> picked = co_await TimePicker::pick(*navigator,
                                                                  reminderStart(settings.journalReminder()));
    // The two-digit form, such as "07:05", is what reminderStart() takes apart next time and what
    // the row shows as it stands.
    if (picked)
        co_await settings.set(SettingKeys::journalRemind, picked->toString(QStringLiteral("HH:mm")));
    // A cancelled picker leaves the switch as the settings say.
    if (self)
        self->refresh();
}

// True only for a right PIN. A cancelled dialog, a deleted widget, a running wait and a wrong PIN
// all give false, and the last two also tell the user why.
QCoro::Task<bool> JournalSettingsBody::currentPinRight()
{
    QPointer<JournalSettingsBody> self(this);
    SettingsService &settings = m_settings;
    SecretChecks &secrets = m_secrets;
    const bool own = settings.get(SettingKeys::journalMode) == QLatin1String("own");
    const int length = own ? settings.journalPinLen() : 4;
    const std::optional<QString> pin = co_await JournalPinDialog::ask(this, length,
                                                                      QStringLiteral("Enter your current journal PIN"),
                                                                      m_sound);
    if (!pin || !self)
        co_return false;
    // The same growing wait as the journal's PIN page: leaving for the
    // settings gives no fresh tries.
    auto delay = std::make_shared<LockDelay>(settings, m_clock);
    // The check gets its own copy of the digits, so it does not depend on the dialog's result.
    const QString typed = *pin;
    auto check = [&secrets, typed] { return secrets.checkJournalPin(typed); };
    const LockDelay::Outcome outcome = co_await delay->attempt(std::move(check));
    if (!self)
        co_return false;
    if (outcome == LockDelay::Outcome::waiting)
        self->snack(delay->waitText());
    else if (outcome == LockDelay::Outcome::wrong)
        self->snack(QStringLiteral("That PIN is not right."));
    co_return outcome == LockDelay::Outcome::right;
}

// No navigator and a sheet closed without a choice both give none, which changeLock() takes as a
// cancel.
QCoro::Task<std::optional<QString>> JournalSettingsBody::chooseLock()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return std::nullopt;
    SheetOverlay::Options options;
    options.pageBackground = true;
    co_return co_await navigator->showSheetFor<QString>(lockChoices(m_secrets.hasPin()), options);
}

// Goes through up to four steps: the current PIN, the choice, the new PIN twice, and the recovery
// question. Leaving at any of them ends the flow before the lock is stored, so the old lock stays
// in force.
QCoro::Task<> JournalSettingsBody::changeLock()
{
    QPointer<JournalSettingsBody> self(this);
    SettingsService &settings = m_settings;
    SecretChecks &secrets = m_secrets;
    SoundService *sound = m_sound;
    // Before the first set-up there is no journal PIN to ask for, so the flow starts at the
    // choice.
    if (settings.get(SettingKeys::journalSetup)) {
        const bool right = co_await currentPinRight();
        if (!right || !self)
            co_return;
    }
    const std::optional<QString> choice = co_await self->chooseLock();
    if (!choice || !self)
        co_return;
    if (*choice == QLatin1String("app")) {
        co_await secrets.completeJournalSetup(QStringLiteral("app"));
    } else {
        const int length = *choice == QLatin1String("own6") ? 6 : 4;
        const std::optional<QString> pin = co_await JournalPinDialog::createPin(self, length, sound);
        if (!pin || !self)
            co_return;
        // With no app PIN and no question stored yet, a forgotten journal PIN could not be
        // replaced, so the question has to be saved before the lock is.
        if (!secrets.hasPin() && settings.get(SettingKeys::secQ).isEmpty()) {
            const bool saved = co_await askRecoveryQuestion(self, secrets);
            if (!saved || !self)
                co_return;
        }
        // Mode, length and PIN go in together and last, so that they belong to the same choice.
        co_await secrets.completeJournalSetup(QStringLiteral("own"), length, *pin);
    }
    if (self)
        self->snack(QStringLiteral("Journal lock updated"));
}

} // namespace zelmo
