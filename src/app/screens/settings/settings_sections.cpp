/*
 * Builds the rows of the page's Profile, Appearance, Habits & money, Notifications, Windows and
 * Data sections. A builder reads the current values, makes the rows, and gives the controls
 * callbacks that write settings back as detached tasks. Nothing here updates a row after a write:
 * the service's change notification makes the screen build the rows again. The callbacks hold the
 * settings service by reference, so it must outlive the rows, while the screen is held by QPointer
 * and checked at the tap.
 */
#include "screens/settings/settings_sections.h"

#include "core/detach.h"
#include "screens/settings/reminder_tone_page.h"
#include "screens/settings/settings_backup.h"
#include "screens/settings/settings_rows.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_swatches.h"
#include "services/desktop_service.h"
#include "services/reminder_tone.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/segmented_control.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"

#include <QComboBox>
#include <QPointer>

namespace zelmo {

namespace {

const QString writeTag = LogTag();

// Starts the write and returns without waiting for its result. Key and value are taken by value,
// so callers can pass temporaries.
void store(SettingsService &settings, QString key, QVariant value)
{
    detach(settings.set(std::move(key), std::move(value)), writeTag);
}

// The screen must exist when this starts, since its first line uses it unchecked; the caller tests
// the pointer. It may be gone by the time the dialog is answered, so it is tested again after the
// wait.
QCoro::Task<> editName(QPointer<SettingsScreen> screen, bool nickname)
{
    SettingsService &settings = screen->settings();
    // Both names are read, because saveProfile takes the pair: the one not being edited is handed
    // back as it was before the dialog. Changing the nickname from Bee to Bea saves the old name
    // with Bea.
    const QString name = settings.get(SettingKeys::name);
    const QString nick = settings.get(SettingKeys::nickname);
    const std::optional<QString> answer = co_await SettingsScreen::askText(screen,
                                                                           nickname ? QStringLiteral("Nickname")
                                                                                    : QStringLiteral("Your name"),
                                                                           nickname ? nick : name);
    // A cancelled dialog and a blank answer both leave the profile alone, so a name cannot be
    // emptied from here.
    if (!screen || !answer || answer->trimmed().isEmpty())
        co_return;
    if (nickname)
        co_await settings.saveProfile(name, answer->trimmed());
    else
        co_await settings.saveProfile(answer->trimmed(), nick);
}

// Works like editName, with the raw greeting in the dialog. The braces are stored as typed,
// unchecked here, and a blank answer keeps the old greeting.
QCoro::Task<> editGreeting(QPointer<SettingsScreen> screen)
{
    SettingsService &settings = screen->settings();
    const std::optional<QString> answer =
        co_await SettingsScreen::askText(screen, QStringLiteral("Greeting"), settings.get(SettingKeys::greeting),
                                         QStringLiteral(
                                             "Use {time} (morning/afternoon/evening), {call}, {name}, {nick}."));
    if (!screen || !answer || answer->trimmed().isEmpty())
        co_return;
    co_await settings.set(QString(SettingKeys::greeting), answer->trimmed());
}

// The setting is stored first because applyStartup gets no argument and so cannot be told the new
// value here. Without a desktop service the choice is only stored.
QCoro::Task<> storeStartup(SettingsService &settings, DesktopService *desktop, bool on)
{
    co_await settings.set(QString(SettingKeys::startup), on);
    if (desktop)
        co_await desktop->applyStartup();
}

ListRow *editRow(SettingsScreen &screen, const QString &title, const QString &subtitle, bool nickname)
{
    ListRow *row = SettingsRows::row(title);
    row->setSubtitle(subtitle);
    SettingsRows::addGlyph(row, QStringLiteral("pencil"));
    row->setTappable(true);
    QPointer<SettingsScreen> self(&screen);
    QObject::connect(row, &ListRow::tapped, row, [self, nickname] {
        if (self)
            detach(editName(self, nickname));
    });
    return row;
}

} // namespace

// The position counts: the drop-down in habitsAndMoney pairs its names with these symbols by
// index, so index 2 is € and Euro. Both lists must change together.
const QStringList &SettingsSections::currencies()
{
    static const QStringList symbols{QStringLiteral("₹"), QStringLiteral("$"), QStringLiteral("€"), QStringLiteral("£"),
                                     QStringLiteral("¥")};
    return symbols;
}

// In minutes, in the order of the labels in notifications, where 60 stands beside 1 hour. A new
// length needs a label at the same place.
const QList<int> &SettingsSections::snoozeChoices()
{
    static const QList<int> minutes{5, 10, 30, 60};
    return minutes;
}

QList<QWidget *> SettingsSections::profile(SettingsScreen &screen)
{
    SettingsService &settings = screen.settings();
    QList<QWidget *> rows;
    rows << editRow(screen, QStringLiteral("Name"), settings.get(SettingKeys::name), false);
    rows << editRow(screen, QStringLiteral("Nickname"), settings.get(SettingKeys::nickname), true);

    ListRow *call = SettingsRows::row(QStringLiteral("Call me by"));
    // A stored value other than name shows as Nickname, so an unset or unknown one falls to the
    // first segment.
    SettingsRows::addSegments(call, {QStringLiteral("Nickname"), QStringLiteral("Name")},
                              settings.get(SettingKeys::callMeBy) == QLatin1String("name") ? 1 : 0,
                              [&settings](int index) {
                                  store(settings, QString(SettingKeys::callMeBy),
                                        index == 1 ? QStringLiteral("name") : QStringLiteral("nickname"));
                              });
    rows << call;

    ListRow *greeting = SettingsRows::row(QStringLiteral("Lock screen greeting"));
    // The greeting as stored and the finished one share a subtitle; the separator breaks the line
    // without starting a new paragraph.
    greeting->setSubtitle(settings.get(SettingKeys::greeting) + QChar(QChar::LineSeparator) +
                          QStringLiteral("Preview: ") + settings.greeting());
    greeting->subtitleView()->setMaxLines(3);
    SettingsRows::addGlyph(greeting, QStringLiteral("pencil"));
    greeting->setTappable(true);
    QPointer<SettingsScreen> self(&screen);
    QObject::connect(greeting, &ListRow::tapped, greeting, [self] {
        if (self)
            detach(editGreeting(self));
    });
    rows << greeting;
    return rows;
}

QList<QWidget *> SettingsSections::appearance(SettingsScreen &screen)
{
    SettingsService &settings = screen.settings();
    const IosTokens &ios = Look::of(&screen).ios();
    QList<QWidget *> rows;
    ListRow *theme = SettingsRows::row(QStringLiteral("Theme"));
    // The segment's index is stored as the theme mode itself, so the labels must stay in the order
    // of the mode's integer values: choosing Dark stores 2.
    SettingsRows::addSegments(theme, {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")},
                              int(settings.themeMode()),
                              [&settings](int index) { store(settings, QString(SettingKeys::themeMode), index); });
    rows << theme;

    // An accent never chosen shows the first swatch, index 0, without storing it.
    auto *swatches = new SettingsSwatches(settings.value(QString(SettingKeys::accent)).isValid()
                                              ? settings.value(QString(SettingKeys::accent)).toInt()
                                              : 0);
    QObject::connect(swatches, &SettingsSwatches::chosen, swatches,
                     [&settings](int index) { store(settings, QString(SettingKeys::accent), index); });
    rows << SettingsRows::stacked(QStringLiteral("Accent colour"), swatches);

    ListRow *bold = SettingsRows::hintRow(QStringLiteral("Bold text"), QStringLiteral("bold-text"),
                                          QStringLiteral("Follows your computer until you change it here"), true,
                                          QStringLiteral("bold"), ios.blue);
    // Shows whether text is bold now, from Look rather than from the settings, since the user may
    // not have chosen yet. The write goes through setBoldText, not through store.
    SettingsRows::addSwitch(bold, Look::of(&screen).boldText(),
                            [&settings](bool on) { detach(settings.setBoldText(on), writeTag); });
    rows << bold;

    ListRow *rings =
        SettingsRows::hintRow(QStringLiteral("Progress and weekly summary on Today"),
                              QStringLiteral("progress-and-weekly-summary-on"),
                              QStringLiteral(
                                  "Bars for tasks, habits and journal, plus a summary each Sunday evening and Monday"),
                              true, QStringLiteral("hexagon.grid"), ios.green);
    SettingsRows::addSwitch(rings, settings.get(SettingKeys::rings),
                            [&settings](bool on) { store(settings, QString(SettingKeys::rings), on); });
    rows << rings;

    // This control sits under its title, not in a ListRow, so addSegments cannot make it. Its
    // names are set by hand in the same pattern to let the focus return to it after a rebuild.
    auto *motion = new SegmentedControl(
        {QStringLiteral("Off"), QStringLiteral("Subtle"), QStringLiteral("Balanced"), QStringLiteral("Bold")});
    motion->setObjectName(SettingsRows::controlName(QStringLiteral("Animations")) + QStringLiteral(":choice"));
    motion->setAccessibleName(QStringLiteral("Animations"));
    motion->setCurrentIndex(settings.motionLevel());
    QObject::connect(motion, &SegmentedControl::activated, motion,
                     [&settings](int level) { store(settings, QString(SettingKeys::motion), level); });
    rows << SettingsRows::stacked(QStringLiteral("Animations"), motion, QStringLiteral("wand.stars"), ios.purple);

    ListRow *sounds = SettingsRows::hintRow(QStringLiteral("Sounds"), QStringLiteral("sounds"),
                                            QStringLiteral("All tasks finished, habits, money, journal and PIN keys"),
                                            true, QStringLiteral("speaker"), ios.pink);
    SettingsRows::addSwitch(sounds, settings.get(SettingKeys::sounds),
                            [&settings](bool on) { store(settings, QString(SettingKeys::sounds), on); });
    rows << sounds;
    return rows;
}

QList<QWidget *> SettingsSections::habitsAndMoney(SettingsScreen &screen)
{
    SettingsService &settings = screen.settings();
    const IosTokens &ios = Look::of(&screen).ios();
    ListRow *currency = SettingsRows::row(QStringLiteral("Currency symbol"), QStringLiteral("dollar.circle"),
                                          ios.green);
    const QStringList names{QStringLiteral("₹  Rupee"), QStringLiteral("$  Dollar"), QStringLiteral("€  Euro"),
                            QStringLiteral("£  Pound"), QStringLiteral("¥  Yen")};
    // A symbol that is not in the list gives -1, and the menu then shows the first entry. The
    // stored symbol stays until the user picks one.
    const qsizetype at = currencies().indexOf(settings.value(QString(SettingKeys::currency)).toString());
    SettingsRows::addDropDown(currency, names, at < 0 ? 0 : int(at), [&settings](int index) {
        store(settings, QString(SettingKeys::currency), currencies().value(index));
    });

    ListRow *week = SettingsRows::row(QStringLiteral("Week starts on"), QStringLiteral("calendar"), ios.red);
    // Monday is stored as 1 and Sunday as 7, not as the segment's index 0 or 1. Values other than
    // 7 show as Monday.
    SettingsRows::addSegments(week, {QStringLiteral("Monday"), QStringLiteral("Sunday")},
                              settings.weekStart() == 7 ? 1 : 0, [&settings](int index) {
                                  store(settings, QString(SettingKeys::weekStart), index == 1 ? 7 : 1);
                              });
    return {currency, week};
}

QList<QWidget *> SettingsSections::notifications(SettingsScreen &screen)
{
    SettingsService &settings = screen.settings();
    const IosTokens &ios = Look::of(&screen).ios();
    QList<QWidget *> rows;
    // The row comes only with a sound service, because the page behind it needs one to be made.
    if (SoundService *sound = screen.sound()) {
        ListRow *tone = SettingsRows::row(QStringLiteral("Reminder sound"), QStringLiteral("music.note"), ios.pink);
        tone->setTrailingText(settings.reminderTone().displayName());
        tone->setChevron(true);
        tone->setTappable(true);
        QPointer<SettingsScreen> self(&screen);
        QObject::connect(tone, &ListRow::tapped, tone, [self, sound] {
            // The page is made only after a navigator is found, so there is nothing to delete when
            // the screen has gone or sits in none.
            if (Navigator *navigator = self ? Navigator::of(self) : nullptr)
                navigator->push(new ReminderTonePage(self->settings(), *sound));
        });
        rows << tone;
    }
    ListRow *hide = SettingsRows::hintRow(QStringLiteral("Hide reminder details"),
                                          QStringLiteral("hide-reminder-details"),
                                          QStringLiteral("Notifications just say \"You have a reminder\""), true,
                                          QStringLiteral("eye.slash"), SettingsRows::gray());
    SettingsRows::addSwitch(hide, settings.get(SettingKeys::hideNotif),
                            [&settings](bool on) { store(settings, QString(SettingKeys::hideNotif), on); });
    rows << hide;

    ListRow *followUps = SettingsRows::hintRow(QStringLiteral("Follow-up reminders"),
                                               QStringLiteral("follow-up-reminders"),
                                               QStringLiteral("A second reminder if a task or habit is still not done"),
                                               true, QStringLiteral("exclamation.bubble"), ios.orange);
    SettingsRows::addSwitch(followUps, settings.get(SettingKeys::followups),
                            [&settings](bool on) { store(settings, QString(SettingKeys::followups), on); });
    rows << followUps;

    ListRow *snooze = SettingsRows::row(QStringLiteral("Snooze length"), QStringLiteral("moon.zzz"), ios.indigo);
    QStringList labels{QStringLiteral("5 minutes"), QStringLiteral("10 minutes"), QStringLiteral("30 minutes"),
                       QStringLiteral("1 hour")};
    // A copy, because a length may be added to it for this menu alone. With 15 stored, it becomes
    // 5, 10, 30, 60, 15, the label 15 minutes is added, and the menu opens at index 4.
    QList<int> minutes = snoozeChoices();
    const int now = settings.get(SettingKeys::snooze);
    // A length from another device that the menu does not offer shows as it is.
    if (!minutes.contains(now)) {
        minutes << now;
        labels << QStringLiteral("%1 minutes").arg(now);
    }
    // The callback keeps its own copy of the extended list, so index 4 still means 15 when it is
    // chosen again.
    SettingsRows::addDropDown(snooze, labels, int(minutes.indexOf(now)), [&settings, minutes](int index) {
        store(settings, QString(SettingKeys::snooze), minutes.value(index));
    });
    rows << snooze;
    return rows;
}

QList<QWidget *> SettingsSections::windows(SettingsScreen &screen)
{
    SettingsService &settings = screen.settings();
    const IosTokens &ios = Look::of(&screen).ios();
    ListRow *tray = SettingsRows::hintRow(QStringLiteral("Keep running in the system tray when closed"),
                                          QStringLiteral("keep-running-in-the-system-tra"),
                                          QStringLiteral("Needed so reminders still fire"), true,
                                          QStringLiteral("minus.rectangle"), SettingsRows::gray());
    SettingsRows::addSwitch(tray, settings.get(SettingKeys::tray),
                            [&settings](bool on) { store(settings, QString(SettingKeys::tray), on); });

    ListRow *startup = SettingsRows::row(QStringLiteral("Start at login"), QStringLiteral("power"), ios.green);
    DesktopService *desktop = screen.desktop();
    // Unlike the other switches this one uses storeStartup, as the desktop must follow the stored
    // setting. The desktop pointer may be null, which storeStartup handles.
    SettingsRows::addSwitch(startup, settings.get(SettingKeys::startup),
                            [&settings, desktop](bool on) { detach(storeStartup(settings, desktop, on)); });
    return {tray, startup};
}

QList<QWidget *> SettingsSections::data(SettingsScreen &screen)
{
    const IosTokens &ios = Look::of(&screen).ios();
    // The title does not toggle the explanation, because a tap on the row starts the backup; the
    // icon does.
    ListRow *backup = SettingsRows::hintRow(QStringLiteral("Back up everything"), QStringLiteral("back-up-everything"),
                                            QStringLiteral("Saves tasks, notes, files and settings to one .zip"), false,
                                            QStringLiteral("cloud.up"), ios.blue);
    backup->setTappable(true);
    ListRow *restore = SettingsRows::row(QStringLiteral("Restore from backup"), QStringLiteral("arrow.clockwise"),
                                         ios.green);
    restore->setTappable(true);
    // The data store, the settings and the file chooser are fetched at the tap, so a chooser set
    // after the rows were built is the one used.
    QPointer<SettingsScreen> self(&screen);
    QObject::connect(backup, &ListRow::tapped, backup, [self] {
        if (self)
            detach(SettingsBackup::backup(self, self->data(), self->settings(), self->fileChooser()));
    });
    QObject::connect(restore, &ListRow::tapped, restore, [self] {
        if (self)
            detach(SettingsBackup::restore(self, self->data(), self->settings(), self->fileChooser()));
    });
    return {backup, restore};
}

} // namespace zelmo
