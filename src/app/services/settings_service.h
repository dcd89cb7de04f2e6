#pragma once

#include "core/clock.h"
#include "core/theme_mode.h"
#include "data/calendar_settings.h"
#include "services/preferences_store.h"
#include "services/reminder_tone.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zelmo {

// The three texts of the recovery question, by name: the answer must never
// land where the question goes.
struct SecurityQuestion {
    QString question;
    QString hint;
    QString answer;
};

// Every setting of the user and the small per-device state, over the
// preferences store. The key table (SettingKeys) says of each key whether it
// is synced (handed to the synced hook, which mirrors it where paired devices
// and the cloud copy read it), device-only (never in a backup, never replaced
// by a restore) or local, and what it reads as when unset. Numbers that may
// have come from another device or a backup are brought into their setting's
// range when read. It also keeps the hashed app PIN, journal PIN and
// recovery answer.
//
// Writers complete once the file is saved and emit keyChanged() for each key
// they wrote, then changed() once (those that say otherwise excepted);
// readers answer from memory. Everything but the static key lists throws
// StateError before init().
class SettingsService : public QObject, public CalendarSettings {
    Q_OBJECT
public:
    // Called with (key, value as text) for every local write of a synced
    // key; not awaited. Start-up hands in the data layer's KvMirror.
    using SyncedHook = std::function<QCoro::Task<>(QString key, QString value)>;

    explicit SettingsService(Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~SettingsService() override;

    // The key table's groups (see SettingKeys): the 33 synced keys, the 21
    // identity keys first.
    static const QStringList &syncedKeys();
    static const QStringList &identityKeys();
    static bool isSynced(const QString &key);
    static bool isDeviceOnly(const QString &key);
    // A key this program writes or reads; a restore takes no other.
    static bool isKnownKey(const QString &key);

    // Opens the preferences store in the folder (the data folder when none
    // is given).
    QCoro::Task<> init(QString folder = {});
    bool isOpen() const { return m_store.isOpen(); }
    QString filePath() const { return m_store.filePath(); }
    // Whether the preferences file and its copy were both found damaged, so
    // the settings started empty.
    bool startedEmpty() const { return m_store.recovery() == PreferencesStore::Recovery::Reset; }

    // Set by start-up when the device is short of memory; only changes what
    // an unset "motion" reads as.
    bool lowMemory() const { return m_lowMemory; }
    void setLowMemory(bool low) { m_lowMemory = low; }

    // Writes made before the hook is set are not mirrored.
    void setOnSynced(SyncedHook hook) { m_onSynced = std::move(hook); }

    // The platform's bold-text accessibility flag, which "text.bold"
    // overrides; false where the platform has none.
    void setPlatformBoldText(bool on) { m_platformBold = on; }

    // --- raw access --------------------------------------------------------

    // Stores a true/false, whole number or text, mirrors a synced key,
    // notifies. Any key and any of the three kinds is stored as given; a
    // value of another kind than the key's reads as the key's default. A
    // value of any other kind (a decimal, a list) is not stored: the call
    // logs it and changes nothing.
    QCoro::Task<> set(QString key, QVariant value);
    QCoro::Task<> removeKey(QString key);
    // Reads the file again and notifies (keyChanged() for each key whose
    // value differs).
    QCoro::Task<> reload();
    // Removes every key and notifies.
    QCoro::Task<> clearAll();

    // The stored value of any kind, invalid when unset.
    QVariant value(const QString &key) const;
    // The setting as its typed reader reads it: the stored value when it is
    // of the key's kind (a number brought into its range), else the key's
    // default; invalid for a key the table does not know.
    QVariant setting(const QString &key) const;
    // A stored value as a "kv" row carries it: "true" or "false", the
    // decimal digits of a number, a text as it is.
    static QString kvText(const QVariant &value);
    QStringList keys() const;
    // A true/false key; its default (false when it has none) when unset.
    bool flag(const QString &key) const;
    std::optional<qint64> deviceInt(const QString &key) const;
    std::optional<QString> deviceString(const QString &key) const;

    // --- other devices and backups -----------------------------------------

    // One synced setting received from a paired device or the cloud copy.
    // Other keys are ignored without a notification. Never mirrored back.
    QCoro::Task<> applyRemote(QString key, QString text);
    // Every stored key that is not device-only, with its value.
    QVariantMap exportAll() const;
    // Replaces the settings with a backup's map. This device's device-only
    // settings stay as they are; the map's device-only and unknown keys, and
    // values that are neither true/false, whole number nor text, are dropped.
    // keyChanged() comes for each key whose value differs.
    QCoro::Task<> importAll(QVariantMap map);

    // --- typed reads -------------------------------------------------------

    QString name() const;
    QString nickname() const;
    QString appName() const;
    QString callMeBy() const;
    QString greetingTemplate() const;
    QString currency() const override;
    QString securityQuestion() const;
    QString securityHint() const;
    QString journalMode() const;
    // "HH:MM" on the 24-hour clock, or empty (off); a stored text of any
    // other shape reads as off.
    QString journalReminder() const;
    QString recapDone() const;
    QString acctEmail() const;
    QString acctName() const;
    QString acctId() const;
    QString gsSheetId() const;
    QString gsHash() const;
    std::optional<QString> taskOrder() const;

    // 1 = Monday ... 7 = Sunday.
    int weekStart() const override;
    // 4 or 6.
    int journalPinLen() const;
    // 0 to 120.
    int journalGraceMinutes() const;
    // 1 to 1440.
    int snoozeMinutes() const;
    // 0 (never) to 1440.
    int autoLockMinutes() const;
    // 0 to 7.
    int accentIndex() const;
    // 0 (off) to 3.
    int motionLevel() const;
    int failedAttempts() const;
    qint64 gsRows() const;
    qint64 updWebAt() const;
    qint64 updWebLater() const;
    qint64 updWebBuild() const;

    bool hasPin() const;
    bool journalSetupDone() const;
    bool ringsOn() const;
    bool hapticsOn() const;
    bool soundsOn() const;
    bool followUpsOn() const;
    bool hideNotifContent() const;
    bool lockOnTray() const;
    bool startWithWindows() const;
    bool minimizeToTray() const;
    bool bioApp() const;
    bool bioJournal() const;
    bool gsOn() const;
    bool gsAuto() const;
    std::optional<bool> boldText() const;

    // A number outside 0..2 follows the system.
    ThemeMode themeMode() const;
    // The accent's colour in Accent::palette().
    QColor accent() const;
    ReminderTone reminderTone() const;
    std::optional<QDateTime> gsLast() const;
    QSet<QString> gsTabs() const;

    // --- writers with a meaning of their own --------------------------------

    QCoro::Task<> saveProfile(QString name, QString nickname);
    QCoro::Task<> completeSetup();
    // Stores the value, or removes the override when it equals the
    // platform's flag.
    QCoro::Task<> setBoldText(bool value);
    // The user went on without a Google account: sign-in is not offered
    // again on this computer.
    QCoro::Task<> skipSignIn();
    // Set-up's marks for a new user: the tour is to be shown, and the flag
    // of the navigation's what's-new ("whatsNew.nav2") is set.
    QCoro::Task<> markTourPending();
    QCoro::Task<> markWhatsNewNav2();

    // The name when "callMeBy" is "name", else the nickname; the name when
    // the chosen one is empty.
    QString callName() const;
    // The template with "{time}" (morning, afternoon, evening by the hour
    // of now), "{call}", "{name}" and "{nick}" filled in.
    QString greeting() const;

    // Habit id to the epoch milliseconds its reminder is snoozed until;
    // empty (and logged) when the stored text is not an object of numbers.
    QMap<QString, qint64> habitSnoozes() const;
    // Sets or (without a time) clears one habit's snooze, dropping snoozes
    // already past. Neither notifies nor mirrors.
    QCoro::Task<> setHabitSnooze(QString habitId, std::optional<QDateTime> until);
    // When reminders last checked ("rem.last", epoch milliseconds); this
    // device only. Written every minute or so: neither notifies nor mirrors.
    std::optional<qint64> lastReminderCheck() const;
    void setLastReminderCheck(qint64 ms);

    // The payload of a pending detected payment, or none.
    std::optional<QString> detectPending(const QString &id) const;
    // Forgets one pending detected payment. Does not notify.
    QCoro::Task<> setDetectPending(QString id);

    // --- PIN, journal PIN and recovery answer --------------------------------

    // A new salt and hash for the app PIN (digits only; FormatError
    // otherwise); the failed-attempt count starts again.
    QCoro::Task<> setPin(QString pin);
    // Whether the PIN opens the app; changes nothing.
    bool checkPin(const QString &pin) const;
    // The same, counting a failed attempt in "failed" (reset by a match).
    // Does not notify.
    bool verifyPin(const QString &pin);
    // FormatError when the question or the answer is blank.
    QCoro::Task<> setSecurity(SecurityQuestion security);
    bool verifyAnswer(const QString &answer) const;
    // Mode "app" (the app PIN opens the journal) or "own"; with "own" and a
    // PIN, the journal gets that PIN of the given length.
    QCoro::Task<> completeJournalSetup(QString mode, int length = 4, std::optional<QString> pin = std::nullopt);
    // The journal's own PIN: `length` (4 or 6) digits.
    QCoro::Task<> setJournalPin(QString pin, int length);
    // In mode "app" the app PIN, else the journal's own. Counts nothing.
    bool checkJournalPin(const QString &pin) const;

Q_SIGNALS:
    // After every notifying write, once, after keyChanged() for each key.
    void changed();
    void keyChanged(const QString &key);

private:
    // Through the key table.
    QString text(const QString &key) const;
    qint64 number(const QString &key) const;
    bool boolean(const QString &key) const;
    // The stored text, with no default.
    std::optional<QString> optionalText(const QString &key) const;

    // Saves the changes as one write, then hands the synced ones to the
    // hook in the order given, then notifies.
    void write(const QList<PreferencesStore::Change> &changes, bool mirror = true);
    void notify(const QStringList &keys);
    // Notifies the keys whose values differ from before.
    void notifyChangesSince(const QMap<QString, QVariant> &before);
    void mirror(const QString &key, const QVariant &value);
    bool matches(const QString &secret, const QString &hashKey, const QString &saltKey) const;

    Clock &m_clock;
    PreferencesStore m_store;
    bool m_lowMemory = false;
    bool m_platformBold = false;
    SyncedHook m_onSynced;
};

} // namespace zelmo
