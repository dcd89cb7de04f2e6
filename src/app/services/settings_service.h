#pragma once

#include "core/clock.h"
#include "core/theme_mode.h"
#include "data/calendar_settings.h"
#include "services/preferences_store.h"
#include "services/reminder_tone.h"
#include "services/setting_keys.h"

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

// One key and its value in a write of several keys; std::nullopt (for an
// optional setting) removes the key.
struct SettingWrite {
    template<typename T, SettingValueFor<T> V>
    SettingWrite(Setting<T> key, V value) : change(QString(key), storedValue<T>(std::move(value)))
    {
    }

    PreferencesStore::Change change;
};

// Every setting of the user and the small per-device state, over the
// preferences store. The key table (SettingKeys) says of each key whether it
// is synced (handed to the synced hook, which mirrors it where paired devices
// and the cloud copy read it), device-only (never in a backup, never replaced
// by a restore) or local, and what it reads as when unset. Numbers that may
// have come from another device or a backup are brought into their setting's
// range when read. A setting is read with get() and written with set(),
// both by its typed constant in SettingKeys; the readers and writers below
// are those that compute something of their own. The hashed PINs and the
// recovery answer are SecretChecks' business.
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

    // --- typed access -------------------------------------------------------

    // The setting as the key table reads it: the stored value when it is of
    // the key's kind (a number brought into its range, or the default where
    // the table says so), else the key's default; none for an optional
    // setting that is unset.
    template<typename T>
    T get(Setting<T> key) const
    {
        return Setting<T>::fromRead(setting(key));
    }
    // Stores the value, mirrors a synced key, notifies; std::nullopt removes
    // an optional setting.
    template<typename T, SettingValueFor<T> V>
    QCoro::Task<> set(Setting<T> key, V value)
    {
        return set(QList<SettingWrite>{SettingWrite(key, std::move(value))});
    }
    // Stores every value as one write, mirrors the synced ones in the order
    // given, then emits keyChanged() for each key and changed() once.
    QCoro::Task<> set(QList<SettingWrite> writes);
    // Stores the value without mirroring or notifying, for state that
    // nobody is to be woken for (the count of wrong PINs). Throws when the
    // file cannot be written.
    template<typename T, SettingValueFor<T> V>
    void setQuietly(Setting<T> key, V value)
    {
        m_store.apply({SettingWrite(key, std::move(value)).change});
    }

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
    // What get() reads for a key given by its text; invalid for a key the
    // table does not know.
    QVariant setting(const QString &key) const;
    // A stored value as a "kv" row carries it: "true" or "false", the
    // decimal digits of a number, a text as it is.
    static QString kvText(const QVariant &value);
    QStringList keys() const;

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

    // --- readers that compute ----------------------------------------------

    QString currency() const override { return get(SettingKeys::currency); }
    // 1 = Monday ... 7 = Sunday.
    int weekStart() const override { return get(SettingKeys::weekStart); }
    // "HH:MM" on the 24-hour clock, or empty (off); a stored text of any
    // other shape reads as off.
    QString journalReminder() const;
    // 4 or 6: a pad of any other length could never take the stored PIN.
    int journalPinLen() const;
    // 0 (off) to 3; unset reads as 1 when the device is short of memory.
    int motionLevel() const;
    // A number outside 0..2 follows the system.
    ThemeMode themeMode() const;
    // The accent's colour in Accent::palette().
    QColor accent() const;
    ReminderTone reminderTone() const;
    std::optional<QDateTime> gsLast() const;
    QSet<QString> gsTabs() const;
    // The name when "callMeBy" is "name", else the nickname; the name when
    // the chosen one is empty.
    QString callName() const;
    // The template with "{time}" (morning, afternoon, evening by the hour
    // of now), "{call}", "{name}" and "{nick}" filled in.
    QString greeting() const;
    // Habit id to the epoch milliseconds its reminder is snoozed until;
    // empty (and logged) when the stored text is not an object of numbers.
    QMap<QString, qint64> habitSnoozes() const;
    // The payload of a pending detected payment, or none.
    std::optional<QString> detectPending(const QString &id) const;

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

    // Sets or (without a time) clears one habit's snooze, dropping snoozes
    // already past. Neither notifies nor mirrors.
    QCoro::Task<> setHabitSnooze(QString habitId, std::optional<QDateTime> until);
    // When reminders last checked ("rem.last", epoch milliseconds); this
    // device only. Written every minute or so: neither notifies nor mirrors.
    void setLastReminderCheck(qint64 ms);

    // Forgets one pending detected payment. Does not notify.
    QCoro::Task<> setDetectPending(QString id);

Q_SIGNALS:
    // After every notifying write, once, after keyChanged() for each key.
    void changed();
    void keyChanged(const QString &key);

private:
    // The stored value when it is of the kind, with no default.
    std::optional<qint64> storedNumber(const QString &key) const;
    std::optional<QString> storedText(const QString &key) const;

    // Saves the changes as one write, then hands the synced ones to the
    // hook in the order given, then notifies.
    void write(const QList<PreferencesStore::Change> &changes, bool mirror = true);
    void notify(const QStringList &keys);
    // Notifies the keys whose values differ from before.
    void notifyChangesSince(const QMap<QString, QVariant> &before);
    void mirror(const QString &key, const QVariant &value);

    Clock &m_clock;
    PreferencesStore m_store;
    bool m_lowMemory = false;
    bool m_platformBold = false;
    SyncedHook m_onSynced;
};

} // namespace zelmo
