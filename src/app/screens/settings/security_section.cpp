/*
 * Builds the security rows for one of two states, with or without a PIN, and runs the dialogs
 * behind them. A settings change calls refresh(), which rebuilds the rows only when the PIN has
 * appeared or gone and otherwise just updates their values. A tapped row starts a coroutine that
 * asks step by step and writes only after the last answer it needs. Since the section may be
 * destroyed while a dialog is open, each flow holds a guarded pointer to it and checks that after
 * its dialogs.
 */
#include "screens/settings/security_section.h"

#include "core/detach.h"
#include "screens/lock/pin_dialog.h"
#include "screens/lock/question_edit_dialog.h"
#include "screens/lock/recovery_question.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/app_icon_tile.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/switch_button.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

} // namespace

const QList<int> &SecuritySection::autoLockChoices()
{
    static const QList<int> choices = {0, 1, 5, 15, 30};
    return choices;
}

// Zero and anything below it read as "Never"; 1 gives "1 minute" and 5 gives "5 minutes".
QString SecuritySection::autoLockLabel(int minutes)
{
    if (minutes <= 0)
        return QStringLiteral("Never");
    return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
}

SecuritySection::SecuritySection(SettingsService &settings, SecretChecks &secrets, SoundService &sound, Clock &clock,
                                 QWidget *parent)
    : QWidget(parent),
      m_settings(settings),
      m_secrets(secrets),
      m_sound(sound),
      m_clock(clock),
      m_group(new GroupedList(this))
{
    m_group->setHeader(QStringLiteral("Security"));
    // A card of the settings page's column, as wide as the others.
    m_group->setMargin(QMargins());
    m_group->setDividerIndent(62);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    connect(&settings, &SettingsService::changed, this, &SecuritySection::refresh);
    refresh();
}

// Rows are appended, so the order of the calls in rebuild() is the order on screen.
ListRow *SecuritySection::row(const QString &title, const QString &icon, AppIconTile::Tone tone)
{
    auto *item = new ListRow(title);
    item->setLeading(new AppIconTile(icon, tone));
    m_group->addRow(item);
    return item;
}

void SecuritySection::rebuild()
{
    m_group->clearRows();
    // The accessors hand these pointers out, so a row of the earlier state must not linger in
    // them; those not made again below stay null.
    m_setPin = m_changePin = m_question = m_autoLock = m_lockOnTray = nullptr;
    m_autoLockBox = nullptr;
    m_traySwitch = nullptr;
    // Makes a slot out of a flow: a signal cannot await, so the slot starts the coroutine and
    // hands it to detach() with a tag naming the flow.
    auto later = [this](QCoro::Task<> (SecuritySection::*flow)(), const char *tag) {
        return [this, flow, tag] { detach((this->*flow)(), QString::fromLatin1(tag)); };
    };
    // Without a PIN there is nothing to change or to lock with, so the one row that sets it is all
    // that is built.
    if (!m_builtWithPin) {
        m_setPin = row(QStringLiteral("Set a PIN"), QStringLiteral("lock.open"), &IosTokens::blue);
        m_setPin->setSubtitle(QStringLiteral("Off now: Zelmo opens without a PIN"));
        m_setPin->setChevron(true);
        m_setPin->setTappable(true);
        connect(m_setPin, &ListRow::tapped, this, later(&SecuritySection::setPinFlow, "screens/security_section:set"));
        return;
    }
    m_changePin = row(QStringLiteral("Change PIN"), QStringLiteral("lock"), &IosTokens::blue);
    m_changePin->setTappable(true);
    connect(m_changePin, &ListRow::tapped, this,
            later(&SecuritySection::changePinFlow, "screens/security_section:change"));
    m_question = row(QStringLiteral("Security question & hint"), QStringLiteral("questionmark.circle"),
                     &IosTokens::gray);
    m_question->setTappable(true);
    connect(m_question, &ListRow::tapped, this,
            later(&SecuritySection::changeQuestion, "screens/security_section:question"));

    m_autoLock = row(QStringLiteral("Auto-lock after inactivity"), QStringLiteral("timer"), &IosTokens::orange);
    m_autoLockBox = new QComboBox;
    m_autoLockBox->setAccessibleName(QStringLiteral("Auto-lock after inactivity"));
    m_autoLock->setTrailing(m_autoLockBox);
    // Unlike currentIndexChanged, activated comes only from the user's own choice, so filling the
    // box or setting its index in code writes nothing back. The minutes come from the item's data,
    // as the position says nothing about them once a stored value has been added.
    connect(m_autoLockBox, &QComboBox::activated, this, [this](int index) {
        const qint64 minutes = m_autoLockBox->itemData(index).toLongLong();
        detach(m_settings.set(SettingKeys::autoLock, minutes));
    });

    m_lockOnTray = row(QStringLiteral("Lock when sent to the system tray"), QStringLiteral("lock.shield"),
                       &IosTokens::gray);
    m_traySwitch = new SwitchButton;
    m_traySwitch->setAccessibleName(QStringLiteral("Lock when sent to the system tray"));
    m_lockOnTray->setTrailing(m_traySwitch);
    connect(m_traySwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // The toggled signal of a Qt button also comes when code changes it. Comparing with the
        // stored value keeps a switch that merely follows the setting from writing it again.
        if (on != m_settings.get(SettingKeys::lockOnTray))
            detach(m_settings.set(SettingKeys::lockOnTray, on));
    });
}

void SecuritySection::refresh()
{
    const bool pin = m_secrets.hasPin();
    // m_builtWithPin starts as false, which is also a real state, so m_built is needed to force
    // the first build. Both are set before rebuild(), which picks its rows by m_builtWithPin.
    if (!m_built || pin != m_builtWithPin) {
        m_built = true;
        m_builtWithPin = pin;
        rebuild();
    }
    // The rows updated below exist only with a PIN; without one their pointers are null.
    if (!pin)
        return;
    m_question->setSubtitle(m_settings.get(SettingKeys::secQ));
    refreshAutoLock();
    if (m_traySwitch->isChecked() != m_settings.get(SettingKeys::lockOnTray))
        m_traySwitch->setCheckedNow(m_settings.get(SettingKeys::lockOnTray));
}

void SecuritySection::refreshAutoLock()
{
    // A number from another device may be none of the choices: it shows as
    // it is, until another is chosen.
    const int stored = m_settings.get(SettingKeys::autoLock);
    QList<int> shown = autoLockChoices();
    // With 10 stored the list becomes 0, 1, 5, 10, 15, 30, so the odd value sits at its place by
    // size.
    if (!shown.contains(stored)) {
        shown.append(stored);
        std::sort(shown.begin(), shown.end());
    }
    const QSignalBlocker block(m_autoLockBox);
    if (m_autoLockBox->count() != shown.size()) {
        m_autoLockBox->clear();
        for (int minutes : shown)
            m_autoLockBox->addItem(autoLockLabel(minutes), minutes);
    }
    m_autoLockBox->setCurrentIndex(int(shown.indexOf(stored)));
}

bool SecuritySection::isShown() const
{
    // Qt reports a widget as not visible when one of its ancestors is hidden, so this also turns
    // false when the page around the section is hidden.
    return isVisible();
}

void SecuritySection::snack(const QString &text)
{
    // Without a message host above the section the text is dropped.
    if (MessageHost *host = MessageHost::of(this)) {
        BarMessage message;
        message.text = text;
        host->show(std::move(message));
    }
}

QCoro::Task<> SecuritySection::setPinFlow()
{
    // After an await the section may be gone and its members with it. The services are therefore
    // taken as local references now, and self is tested before the section is used again.
    QPointer<SecuritySection> self(this);
    SettingsService &settings = m_settings;
    SecretChecks &secrets = m_secrets;
    const std::optional<QString> pin = co_await PinDialog::chooseNewPin(this, m_sound);
    if (!pin || !self || !self->isShown())
        co_return;
    // A PIN needs a recovery question, so one is asked for when none is stored. If that is not
    // saved the flow ends before setPin(), and the PIN just chosen is dropped.
    if (settings.get(SettingKeys::secQ).isEmpty()) {
        const bool saved = co_await askRecoveryQuestion(this, secrets);
        if (!saved || !self)
            co_return;
    }
    co_await secrets.setPin(*pin);
    // The PIN is stored by now whether or not the section still exists; only the message depends
    // on it.
    if (self && self->isShown())
        self->snack(QStringLiteral("PIN set. Zelmo will ask for it from now on."));
}

// The current PIN has to be entered before a new one can be chosen, and setPin() is reached only
// when both dialogs were completed. Leaving either one keeps the old PIN.
QCoro::Task<> SecuritySection::changePinFlow()
{
    QPointer<SecuritySection> self(this);
    SecretChecks &secrets = m_secrets;
    SoundService &sound = m_sound;
    const bool checked = co_await PinDialog::checkPin(this, m_settings, secrets, sound, m_clock);
    if (!checked || !self || !self->isShown())
        co_return;
    const std::optional<QString> pin = co_await PinDialog::chooseNewPin(this, sound);
    if (!pin || !self)
        co_return;
    co_await secrets.setPin(*pin);
    if (self && self->isShown())
        self->snack(QStringLiteral("PIN changed"));
}

QCoro::Task<> SecuritySection::changeQuestion()
{
    QPointer<SecuritySection> self(this);
    SettingsService &settings = m_settings;
    SecretChecks &secrets = m_secrets;
    const bool checked = co_await PinDialog::checkPin(this, settings, secrets, m_sound, m_clock);
    if (!checked || !self || !self->isShown())
        co_return;
    // The stored question and hint are filled in; the answer is not, so it has to be typed again
    // for each change.
    auto *dialog = new QuestionEditDialog(settings.get(SettingKeys::secQ), settings.get(SettingKeys::secHint));
    DialogOverlay::Options options;
    options.maxWidth = 400;
    const QVariant answer = co_await Navigator::dialogFrom(this, dialog, options);
    // Only a string list counts as saved; a dialog closed in another way yields another type or an
    // invalid value.
    if (answer.typeId() != QMetaType::QStringList || !self)
        co_return;
    const QStringList texts = answer.toStringList();
    // The list holds question, answer and hint, in that order. The first two must contain more
    // than spaces, while the hint may be empty. Question and hint are stored trimmed; the answer
    // is passed on as typed.
    if (texts.size() != 3 || texts[0].trimmed().isEmpty() || texts[1].trimmed().isEmpty())
        co_return;
    SecurityQuestion security{.question = texts[0].trimmed(), .hint = texts[2].trimmed(), .answer = texts[1]};
    co_await secrets.setSecurity(std::move(security));
}

} // namespace zelmo
