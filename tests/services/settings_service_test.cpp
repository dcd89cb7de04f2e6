/*
 * Tests the settings service from its defaults to its signals, on a real folder and with a clock
 * the test moves. Values are written through the service, received as text from another device,
 * imported, or put into the file by a second store, and are then read through typed keys and named
 * readers. Stored and read values are kept apart throughout: a number out of range stays as it was
 * written and is corrected when read. Reopening the service on the same folder shows what was
 * saved. The tests near the end follow the signals, which name the written keys first and then
 * announce one change.
 */
#include "core/format_error.h"
#include "core/state_error.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "settings_fixture.h"

#include <functional>
#include <utility>

namespace zelmo {

namespace {

using Reader = std::function<QVariant(const SettingsService &)>;

// One row of the table of defaults. `what` labels a failure and, where it is also a key's name, is
// used to look that key up.
struct Read {
    const char *what;
    Reader read;
    QVariant expected;
};

// Wraps a getter of the service so that getters with different return types fit in one table. The
// service is passed at call time, so the reader holds no reference to it.
template<typename T>
Reader reader(T (SettingsService::*get)() const)
{
    return [get](const SettingsService &s) { return QVariant::fromValue((s.*get)()); };
}

template<typename T>
QVariant variantOf(const T &value)
{
    return QVariant::fromValue(value);
}

// The more specialised overload, chosen for optional results: none becomes an invalid QVariant,
// and a value is unwrapped so that it compares like a plain one.
template<typename T>
QVariant variantOf(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Copies the key into the reader, so rows can be built from temporary values.
template<typename T>
Reader reader(Setting<T> key)
{
    return [key](const SettingsService &s) { return variantOf(s.get(key)); };
}

} // namespace

TEST_F(SettingsTest, EveryReaderHasItsDefault)
{
    const Read reads[] = {
        {"name", reader(SettingKeys::name), QString()},
        {"nickname", reader(SettingKeys::nickname), QString()},
        {"appName", reader(SettingKeys::appName), QStringLiteral("Zelmo")},
        {"callMeBy", reader(SettingKeys::callMeBy), QStringLiteral("nickname")},
        {"greeting", reader(SettingKeys::greeting), QStringLiteral("Good {time}, {call}")},
        {"currency", reader(&SettingsService::currency), QStringLiteral("₹")},
        {"secQ", reader(SettingKeys::secQ), QString()},
        {"secHint", reader(SettingKeys::secHint), QString()},
        {"journalMode", reader(SettingKeys::journalMode), QStringLiteral("app")},
        {"journalRemind", reader(&SettingsService::journalReminder), QString()},
        {"recap", reader(SettingKeys::recap), QString()},
        {"acct.email", reader(SettingKeys::acctEmail), QString()},
        {"acct.name", reader(SettingKeys::acctName), QString()},
        {"acct.id", reader(SettingKeys::acctId), QString()},
        {"gs.sheet", reader(SettingKeys::gsSheet), QString()},
        {"gs.hash", reader(SettingKeys::gsHash), QString()},
        {"tasks.order", reader(SettingKeys::tasksOrder), QVariant()},
        {"weekStart", reader(&SettingsService::weekStart), 1},
        {"journalPinLen", reader(&SettingsService::journalPinLen), 4},
        {"journalGrace", reader(SettingKeys::journalGrace), 0},
        {"snooze", reader(SettingKeys::snooze), 10},
        {"autoLock", reader(SettingKeys::autoLock), 5},
        {"accent", reader(SettingKeys::accent), 0},
        {"motion", reader(&SettingsService::motionLevel), 3},
        {"failed", reader(SettingKeys::failed), 0},
        {"gs.rows", reader(SettingKeys::gsRows), qint64(0)},
        {"upd.web.at", reader(SettingKeys::updWebAt), qint64(0)},
        {"upd.web.later", reader(SettingKeys::updWebLater), qint64(0)},
        {"upd.web.build", reader(SettingKeys::updWebBuild), qint64(0)},
        {"journalSetup", reader(SettingKeys::journalSetup), false},
        {"rings", reader(SettingKeys::rings), true},
        {"haptics", reader(SettingKeys::haptics), true},
        {"sounds", reader(SettingKeys::sounds), false},
        {"followups", reader(SettingKeys::followups), true},
        {"hideNotif", reader(SettingKeys::hideNotif), false},
        {"lockOnTray", reader(SettingKeys::lockOnTray), true},
        {"startup", reader(SettingKeys::startup), false},
        {"tray", reader(SettingKeys::tray), true},
        {"bioApp", reader(SettingKeys::bioApp), false},
        {"bioJournal", reader(SettingKeys::bioJournal), false},
        {"gs.on", reader(SettingKeys::gsOn), false},
        {"gs.auto", reader(SettingKeys::gsAuto), true},
        {"accent colour", reader(&SettingsService::accent), QColor::fromRgba(0xFF007AFF)},
    };
    // Nothing has been written yet, so each reader must supply its default by itself. "accent
    // colour" is a label and no key, so it skips the second check.
    for (const Read &r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.read(*settings), r.expected);
        // The readers named after a key read the key table's default.
        if (SettingKeys::find(QString::fromLatin1(r.what)) && r.expected.typeId() != QMetaType::QColor) {
            EXPECT_EQ(settings->setting(QString::fromLatin1(r.what)), r.expected);
        }
    }
    EXPECT_EQ(settings->themeMode(), ThemeMode::System);
    EXPECT_EQ(settings->reminderTone(), ReminderTone::Carme);
    EXPECT_FALSE(settings->get(SettingKeys::textBold).has_value());
    EXPECT_FALSE(settings->gsLast().has_value());
    EXPECT_TRUE(settings->gsTabs().isEmpty());
    EXPECT_TRUE(settings->habitSnoozes().isEmpty());
    EXPECT_FALSE(settings->get(SettingKeys::setupDone));
    EXPECT_FALSE(settings->get(SettingKeys::cloudUpSq).has_value());
    EXPECT_FALSE(settings->get(SettingKeys::cloudDev).has_value());
    // Reading a default must not store it, or it would be exported and would hide a later change
    // of the default.
    EXPECT_TRUE(settings->keys().isEmpty());

    settings->setLowMemory(true);
    // Nothing is stored for motion, so the level falls from its default 3 to 1 through the
    // low-memory flag alone.
    EXPECT_EQ(settings->motionLevel(), 1);
}

TEST_F(SettingsTest, WritesAreReadBackWithTheirKindsAfterAReopen)
{
    set(QStringLiteral("motion"), 0);
    set(QStringLiteral("rings"), false);
    set(QStringLiteral("name"), QStringLiteral("Asha"));
    set(QStringLiteral("tasks.order"), "priority");
    set(QStringLiteral("cloud.upSq"), qint64(4102444800000));
    set(QStringLiteral("remindTone"), QStringLiteral("bellDing"));
    set(QStringLiteral("themeMode"), 2);
    set(QStringLiteral("gs.last"), qint64(1773480600000));
    set(QStringLiteral("gs.tabs"), QStringLiteral("Money,,Tasks,Money"));
    // Nine writes, nine signals: setting one key announces exactly one change.
    EXPECT_EQ(changes->count(), 9);

    // Builds a new service and a new spy on the same folder. What follows is read from the saved
    // file, and the count of changes starts again at 0.
    open();
    EXPECT_EQ(settings->motionLevel(), 0);
    EXPECT_FALSE(settings->get(SettingKeys::rings));
    // The flag must come back as a bool; as the text "false" it would be of another kind and read
    // as the default true.
    EXPECT_EQ(settings->value(QStringLiteral("rings")).typeId(), QMetaType::Bool);
    EXPECT_EQ(settings->get(SettingKeys::name), QStringLiteral("Asha"));
    EXPECT_EQ(settings->get(SettingKeys::tasksOrder), std::optional<QString>(QStringLiteral("priority")));
    // The number does not fit in 32 bits, so it shows that the full width survives the file.
    EXPECT_EQ(settings->get(SettingKeys::cloudUpSq), std::optional<qint64>(4102444800000));
    EXPECT_EQ(settings->reminderTone(), ReminderTone::BellDing);
    EXPECT_EQ(settings->themeMode(), ThemeMode::Dark);
    // The stored milliseconds are 09:30 UTC on that day, so the expected 10:30 holds in a local
    // time zone one hour ahead of UTC.
    EXPECT_EQ(settings->gsLast(), std::optional<QDateTime>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));
    // The text "Money,,Tasks,Money" gives two names: the empty part is dropped and the repeated
    // one counts once.
    EXPECT_EQ(settings->gsTabs(), (QSet<QString>{QStringLiteral("Money"), QStringLiteral("Tasks")}));

    runTask(settings->removeKey(QStringLiteral("motion")));
    // Without a stored value the reader is back at its default.
    EXPECT_EQ(settings->motionLevel(), 3);
    runTask(settings->clearAll());
    EXPECT_TRUE(settings->keys().isEmpty());
    // Counted since the reopen: one change for the removed key and one for clearing, however many
    // keys that took away.
    EXPECT_EQ(changes->count(), 2);
}

TEST_F(SettingsTest, AValueOfAnotherKindIsNotStoredAndOnlyLogged)
{
    set(QStringLiteral("snooze"), 15);
    // The valid write above has signalled; from here on the count must stay at 0.
    changes->clear();
    // None of these is a flag, a whole number or a text. The list is refused even for detect.ids,
    // whose own kind is a list.
    const QVariant others[] = {2.5,
                               QStringList{QStringLiteral("a")},
                               QVariantMap{{QStringLiteral("k"), 1}},
                               QVariantList{1, 2},
                               QByteArray("15"),
                               QVariant()};
    for (const QVariant &value : others) {
        // A refused value must not throw, so a caller that passes one carries on and the old value
        // stays.
        EXPECT_NO_THROW(runTask(settings->set(QStringLiteral("snooze"), value))) << value.typeId();
        EXPECT_NO_THROW(runTask(settings->set(QStringLiteral("detect.ids"), value))) << value.typeId();
    }
    EXPECT_EQ(settings->keys(), QStringList{QStringLiteral("snooze")});
    EXPECT_EQ(settings->get(SettingKeys::snooze), 15);
    EXPECT_EQ(changes->count(), 0);
    // Twelve writes are refused, six values for two keys, but a single line is logged. It
    // describes the first of them, 2.5 for snooze.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/settings_service:kind: FormatError: ")),
              QStringList{QStringLiteral("handled services/settings_service:kind: FormatError: The setting \"snooze\" "
                                         "takes true/false, a whole number or a text, not double")});
}

// Stores values as they are and checks the correction made on reading. The cases share one
// service, so each one overwrites the value its key had before.
TEST_F(SettingsTest, ReceivedNumbersAreClampedToTheirSettingsRange)
{
    struct Case {
        const char *key;
        QVariant stored;
        Reader read;
        QVariant expected;
    };
    // Out-of-range numbers go to the nearest end, as 9 to 7 for weekStart, while the text "7" is
    // of the wrong kind and gives the default 1. A PIN length of 5 reads as 4. For snooze, 2 to
    // the power of 40 must read as 1440; cut to 32 bits first it would be 0 and read as 1. A
    // reminder needs two digits for the hour, an hour below 24 and nothing after the minutes, or
    // it reads as empty.
    const Case cases[] = {
        {"weekStart", 0, reader(&SettingsService::weekStart), 1},
        {"weekStart", 9, reader(&SettingsService::weekStart), 7},
        {"weekStart", 7, reader(&SettingsService::weekStart), 7},
        {"weekStart", QStringLiteral("7"), reader(&SettingsService::weekStart), 1},
        {"journalPinLen", 6, reader(&SettingsService::journalPinLen), 6},
        {"journalPinLen", 5, reader(&SettingsService::journalPinLen), 4},
        {"journalPinLen", 99, reader(&SettingsService::journalPinLen), 6},
        {"journalPinLen", -6, reader(&SettingsService::journalPinLen), 4},
        {"accent", 12, reader(SettingKeys::accent), 7},
        {"accent", 12, reader(&SettingsService::accent), QColor::fromRgba(0xFFA2845E)},
        {"accent", -3, reader(&SettingsService::accent), QColor::fromRgba(0xFF007AFF)},
        {"accent", 2, reader(&SettingsService::accent), QColor::fromRgba(0xFFFF2D55)},
        {"motion", 7, reader(&SettingsService::motionLevel), 3},
        {"motion", -1, reader(&SettingsService::motionLevel), 0},
        {"journalGrace", 4, reader(SettingKeys::journalGrace), 4},
        {"journalGrace", 100000, reader(SettingKeys::journalGrace), 120},
        {"journalGrace", -5, reader(SettingKeys::journalGrace), 0},
        {"snooze", 0, reader(SettingKeys::snooze), 1},
        {"snooze", qint64(1) << 40, reader(SettingKeys::snooze), 1440},
        {"autoLock", -2, reader(SettingKeys::autoLock), 0},
        {"autoLock", 30, reader(SettingKeys::autoLock), 30},
        {"failed", -4, reader(SettingKeys::failed), 0},
        {"journalRemind", QStringLiteral("21:00"), reader(&SettingsService::journalReminder), QStringLiteral("21:00")},
        {"journalRemind", QStringLiteral("9:00"), reader(&SettingsService::journalReminder), QString()},
        {"journalRemind", QStringLiteral("24:00"), reader(&SettingsService::journalReminder), QString()},
        {"journalRemind", QStringLiteral("21:00 "), reader(&SettingsService::journalReminder), QString()},
        {"rings", QStringLiteral("false"), reader(SettingKeys::rings), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
        set(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(c.read(*settings), c.expected);
    }
    // A theme mode is a choice and not an amount, so 3 or 1000 falls back to System instead of the
    // nearest mode, Dark.
    for (const int mode : {3, -1, 1000}) {
        set(QStringLiteral("themeMode"), mode);
        EXPECT_EQ(settings->themeMode(), ThemeMode::System) << mode;
    }
    set(QStringLiteral("themeMode"), 1);
    // A valid value is read again at once; the bad ones before it leave nothing behind.
    EXPECT_EQ(settings->themeMode(), ThemeMode::Light);
}

TEST_F(SettingsTest, ApplyRemoteStoresSyncedKeysInTheirKinds)
{
    // Counts calls of the mirror hook, which a received value must not trigger, or it would be
    // sent back to the devices it came from.
    int hookCalls = 0;
    settings->setOnSynced([&hookCalls](QString, QString) -> QCoro::Task<> {
        ++hookCalls;
        co_return;
    });
    struct Case {
        const char *key;
        const char *text;
        QVariant stored;
    };
    // The key's kind decides how the text is read. Only the exact "true" gives true, so "True" and
    // "yes" are stored as false. A text that is no number becomes 0, and -1 is stored although it
    // lies below the range of autoLock.
    const Case cases[] = {
        {"weekStart", "x", qint64(0)},
        {"snooze", "30", qint64(30)},
        {"autoLock", "-1", qint64(-1)},
        {"rings", "True", false},
        {"sounds", "true", true},
        {"sounds", "yes", false},
        {"haptics", "false", false},
        {"name", "Asha", QStringLiteral("Asha")},
        {"journalRemind", "21:30", QStringLiteral("21:30")},
        {"secHash", "", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const int before = changes->count();
        remote(QString::fromLatin1(c.key), QString::fromUtf8(c.text));
        EXPECT_EQ(settings->value(QString::fromLatin1(c.key)), c.stored);
        // Each received key announces one change, also when its text could not be read as a
        // number.
        EXPECT_EQ(changes->count(), before + 1);
    }
    // The "x" received above was stored as 0, and the reader raises it to the lowest day, 1.
    EXPECT_EQ(settings->weekStart(), 1);

    const int before = changes->count();
    // Local, device-only and unknown keys are dropped without an error or a signal, so another
    // device cannot set them.
    for (const char *key : {"startup", "failed", "acct.id", "sync.peers", "tray", "unknown"})
        remote(QString::fromLatin1(key), QStringLiteral("true"));
    EXPECT_EQ(changes->count(), before);
    EXPECT_FALSE(settings->get(SettingKeys::startup));
    EXPECT_FALSE(settings->value(QStringLiteral("sync.peers")).isValid());

    set(QStringLiteral("failed"), 3);
    remote(QStringLiteral("pinHash"), QStringLiteral("h"));
    EXPECT_EQ(settings->value(QStringLiteral("pinHash")), QVariant(QStringLiteral("h")));
    // A new PIN hash makes the failed attempts counted against the old PIN meaningless, so
    // receiving it sets the 3 back to 0.
    EXPECT_EQ(settings->get(SettingKeys::failed), 0);
    // The hash alone decides whether there is a PIN; no salt has been received here.
    EXPECT_TRUE(SecretChecks(*settings).hasPin());
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(SettingsTest, TheKeyGroups)
{
    const QStringList &synced = SettingsService::syncedKeys();
    // Fatal, since the lines below index into the list. The 33 keys are the 21 identity keys and
    // 12 more.
    ASSERT_EQ(synced.size(), 33);
    EXPECT_EQ(synced.first(), QStringLiteral("name"));
    EXPECT_EQ(synced.last(), QStringLiteral("hideNotif"));
    EXPECT_EQ(SettingsService::identityKeys(), synced.mid(0, 21));
    EXPECT_EQ(SettingsService::identityKeys().last(), QStringLiteral("journalRemind"));
    EXPECT_EQ(synced[21], QStringLiteral("themeMode"));

    // Some of these, such as acct.x and scan.x, show that a dotted prefix is enough to keep a key
    // on the device.
    for (const char *key : {"gs.on", "acct.x", "cloud.first", "upd.web.at", "scan.x", "tasks.order", "text.bold",
                            "rem.last", "sync.since.abc", "exactAsked", "notifAsked"})
        EXPECT_TRUE(SettingsService::isDeviceOnly(QString::fromLatin1(key))) << key;
    // Near misses: "gs" lacks the dot, "syncx" has another letter in its place, and
    // "exactAskedAgain" only begins like a name that must match whole.
    for (const char *key : {"name", "failed", "detect.ids", "gs", "exactAskedAgain", "syncx", "tour.pending"})
        EXPECT_FALSE(SettingsService::isDeviceOnly(QString::fromLatin1(key))) << key;
    for (const QString &key : synced) {
        // The two groups must not overlap: a synced key that was also device-only would travel by
        // sync but be missing from an export.
        EXPECT_FALSE(SettingsService::isDeviceOnly(key)) << key.toStdString();
        EXPECT_TRUE(SettingsService::isKnownKey(key)) << key.toStdString();
    }
    for (const char *key : {"detect.p.abc", "rate.firstSeen", "whatsNew.nav2", "habitSnz", "sync.since.phone"})
        EXPECT_TRUE(SettingsService::isKnownKey(QString::fromLatin1(key))) << key;
    // Names are case-sensitive, a pattern needs an id after its last dot, and sharing the prefix
    // of gs.on does not make gs.other a known key.
    for (const char *key : {"detect.p.", "evil", "Name", "sync.since.", "gs.other"})
        EXPECT_FALSE(SettingsService::isKnownKey(QString::fromLatin1(key))) << key;
}

TEST_F(SettingsTest, ExportLeavesOutDeviceOnlyKeys)
{
    set(QStringLiteral("name"), QStringLiteral("Asha"));
    set(QStringLiteral("weekStart"), 7);
    set(QStringLiteral("startup"), true);
    set(QStringLiteral("detect.p.n1"), QStringLiteral("{\"amount\":5}"));
    // The text is stored whatever the kind of the key; set() checks only that a value is a flag, a
    // whole number or a text.
    for (const char *key : {"gs.sheet", "acct.email", "cloud.dev", "upd.web.at", "scan.x", "tasks.order", "text.bold",
                            "rem.last", "sync.peers", "exactAsked", "notifAsked"})
        set(QString::fromLatin1(key), QStringLiteral("device"));
    // There is no such pending payment, but the call still writes the list of ids. This is where
    // the empty detect.ids in the expected export comes from.
    runTask(settings->setDetectPending(QStringLiteral("none")));

    const QVariantMap exported = settings->exportAll();
    EXPECT_EQ(exported, (QVariantMap{{QStringLiteral("name"), QStringLiteral("Asha")},
                                     {QStringLiteral("weekStart"), qint64(7)},
                                     {QStringLiteral("startup"), true},
                                     {QStringLiteral("detect.p.n1"), QStringLiteral("{\"amount\":5}")},
                                     {QStringLiteral("detect.ids"), QStringList()}}));
}

TEST_F(SettingsTest, ImportKeepsThisDevicesOwnKeysAndTakesNoOthers)
{
    set(QStringLiteral("acct.email"), QStringLiteral("me@example.com"));
    set(QStringLiteral("sync.peers"), QStringLiteral("[mine]"));
    set(QStringLiteral("gs.rows"), 12);
    set(QStringLiteral("recap"), QStringLiteral("2026-03-01"));
    // Taken after the four writes above, so the difference below belongs to the import alone.
    const int before = changes->count();

    // Mixes keys to take, keys that belong to one device, unknown names and values of refused
    // kinds; one bad entry must not stop the rest. The snooze value is a plain int and is expected
    // back as qint64.
    const QVariantMap backup{
        {QStringLiteral("name"), QStringLiteral("Asha")},
        {QStringLiteral("weekStart"), qint64(7)},
        {QStringLiteral("snooze"), 30},
        {QStringLiteral("setupDone"), true},
        {QStringLiteral("startup"), true},
        {QStringLiteral("detect.p.n1"), QStringLiteral("payload")},
        // A crafted backup: another device's pairings, account and identity.
        {QStringLiteral("acct.email"), QStringLiteral("intruder@example.com")},
        {QStringLiteral("sync.peers"), QStringLiteral("[theirs]")},
        {QStringLiteral("acct.id"), QStringLiteral("intruder")},
        {QStringLiteral("sync.dev"), QStringLiteral("cloned")},
        {QStringLiteral("cloud.dev"), QStringLiteral("cloned")},
        // Keys this program does not know, and kinds it does not keep.
        {QStringLiteral("evil"), QStringLiteral("x")},
        {QStringLiteral("detect.ids"), QStringList{QStringLiteral("n1")}},
        {QStringLiteral("motion"), 2.5},
        {QStringLiteral("secQ"), QVariantMap{}},
    };
    runTask(settings->importAll(backup));
    // The whole import announces one change, not one for each key.
    EXPECT_EQ(changes->count(), before + 1);

    // The import replaces instead of merging: recap is not in the backup and disappears. The
    // device-only keys keep this device's values, and those it never had, such as acct.id, are not
    // added from the backup.
    QVariantMap expected{
        {QStringLiteral("name"), QStringLiteral("Asha")},
        {QStringLiteral("weekStart"), qint64(7)},
        {QStringLiteral("snooze"), qint64(30)},
        {QStringLiteral("setupDone"), true},
        {QStringLiteral("startup"), true},
        {QStringLiteral("detect.p.n1"), QStringLiteral("payload")},
        {QStringLiteral("acct.email"), QStringLiteral("me@example.com")},
        {QStringLiteral("sync.peers"), QStringLiteral("[mine]")},
        {QStringLiteral("gs.rows"), qint64(12)},
    };
    QVariantMap stored;
    // Collects all stored keys, so an entry that should have been dropped shows up as a
    // difference.
    for (const QString &key : settings->keys())
        stored.insert(key, settings->value(key));
    EXPECT_EQ(stored, expected);

    // The same after a reopen: the restore was saved.
    open();
    EXPECT_EQ(settings->get(SettingKeys::acctEmail), QStringLiteral("me@example.com"));
    // Read through its default again, so the foreign id was not saved either.
    EXPECT_EQ(settings->get(SettingKeys::acctId), QString());
    EXPECT_EQ(settings->weekStart(), 7);
    EXPECT_EQ(settings->get(SettingKeys::recap), QString());
}

TEST_F(SettingsTest, ExportThenImportGivesTheSameSettings)
{
    set(QStringLiteral("name"), QStringLiteral("Asha"));
    set(QStringLiteral("motion"), 0);
    set(QStringLiteral("hideNotif"), true);
    set(QStringLiteral("rate.firstSeen"), qint64(1773480600000));
    set(QStringLiteral("cloud.first"), true);
    // cloud.first is device-only, so the export holds only the other four keys.
    const QVariantMap exported = settings->exportAll();
    // Clearing first means that the comparison below can succeed only through the import.
    runTask(settings->clearAll());
    set(QStringLiteral("cloud.first"), false);
    runTask(settings->importAll(exported));
    EXPECT_EQ(settings->exportAll(), exported);
    // The false set after clearing stays, since the import neither brings a device-only key nor
    // removes one.
    EXPECT_FALSE(settings->get(SettingKeys::cloudFirst));
}

TEST_F(SettingsTest, GreetingWordsFollowTheHour)
{
    set(QStringLiteral("greeting"), QStringLiteral("{time}"));
    struct Case {
        int h;
        int m;
        const char *word;
    };
    // The times sit on both sides of each change: morning ends after 11:59 and afternoon after
    // 16:59. Midnight already counts as morning.
    const Case cases[] = {{0, 0, "morning"},     {9, 0, "morning"},  {11, 59, "morning"}, {12, 0, "afternoon"},
                          {16, 59, "afternoon"}, {17, 0, "evening"}, {23, 59, "evening"}};
    for (const Case &c : cases) {
        // The service reads the hour from the clock it was given, so moving that clock is enough
        // and nothing needs to be reopened.
        clock.set(QDateTime(QDate(2026, 3, 14), QTime(c.h, c.m)));
        EXPECT_EQ(settings->greeting(), QString::fromLatin1(c.word)) << c.h << ":" << c.m;
    }
}

TEST_F(SettingsTest, GreetingAndCallName)
{
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    set(QStringLiteral("nickname"), QStringLiteral("Sam"));
    // No greeting is stored, so this fills the default "Good {time}, {call}", where the call name
    // is the nickname by default.
    EXPECT_EQ(settings->greeting(), QStringLiteral("Good morning, Sam"));

    struct Case {
        const char *callMeBy;
        const char *name;
        const char *nick;
        const char *call;
    };
    // A null first field means the key is unset. Calling by nickname falls back to the name when
    // the nickname is empty, but calling by name does not fall back: an empty name gives an empty
    // call name. An unknown choice such as "other" acts like "nickname".
    const Case cases[] = {
        {nullptr, "Samira", "Sam", "Sam"},    {nullptr, "Samira", "", "Samira"}, {"name", "Samira", "Sam", "Samira"},
        {"nickname", "Samira", "Sam", "Sam"}, {"name", "", "Sam", ""},           {"other", "Samira", "", "Samira"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.callMeBy ? c.callMeBy : "unset");
        if (c.callMeBy)
            set(QStringLiteral("callMeBy"), QString::fromLatin1(c.callMeBy));
        else
            runTask(settings->removeKey(QStringLiteral("callMeBy")));
        runTask(settings->saveProfile(QString::fromLatin1(c.name), QString::fromLatin1(c.nick)));
        EXPECT_EQ(settings->callName(), QString::fromLatin1(c.call));
    }

    runTask(settings->removeKey(QStringLiteral("callMeBy")));
    runTask(settings->saveProfile(QStringLiteral("Samira"), QString()));
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(18, 0)));
    set(QStringLiteral("greeting"), QStringLiteral("Hi {name}[{nick}], {call}! {time} {time}"));
    // Both {time} marks are filled. {nick} shows the stored empty nickname as it is, while {call}
    // falls back to the name.
    EXPECT_EQ(settings->greeting(), QStringLiteral("Hi Samira[], Samira! evening evening"));
}

TEST_F(SettingsTest, HabitSnoozesDropPastTimesAndDoNotNotify)
{
    const qint64 now = clock.nowMs();
    runTask(settings->setHabitSnooze(QStringLiteral("h1"), QDateTime::fromMSecsSinceEpoch(now + 60000)));
    runTask(settings->setHabitSnooze(QStringLiteral("h2"), QDateTime::fromMSecsSinceEpoch(now + 120000)));
    // Both times lie ahead of the clock, so the second write keeps the first entry.
    EXPECT_EQ(settings->habitSnoozes(),
              (QMap<QString, qint64>{{QStringLiteral("h1"), now + 60000}, {QStringLiteral("h2"), now + 120000}}));

    // After 90 seconds h1, due at 60, is past and h2, due at 120, is still ahead.
    clock.advance(90000);
    runTask(settings->setHabitSnooze(QStringLiteral("h2"), std::nullopt));
    // The call removes h2, and the same write drops the past h1, so an empty object is left.
    EXPECT_EQ(settings->value(QStringLiteral("habitSnz")), QVariant(QStringLiteral("{}")));
    // Snoozes are saved quietly; the changes counted here would otherwise wake the listeners of
    // the settings.
    EXPECT_EQ(changes->count(), 0);
    EXPECT_FALSE(SettingsService::isSynced(QStringLiteral("habitSnz")));

    set(QStringLiteral("habitSnz"), QStringLiteral(R"({"a": 1773480600000.9, "b": 5})"));
    // The fraction of a millisecond is cut off. The time 5 is long past and is still returned,
    // because past times are dropped on writing and not on reading.
    EXPECT_EQ(settings->habitSnoozes(),
              (QMap<QString, qint64>{{QStringLiteral("a"), 1773480600000}, {QStringLiteral("b"), 5}}));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("handled services/settings_service:")).isEmpty());

    // Text that is no JSON, an array, and objects whose value is a text or null all read as no
    // snoozes instead of throwing.
    for (const char *bad : {"[1, 2]", "{\"a\": \"soon\"}", "not json", "{\"a\": null}"}) {
        SCOPED_TRACE(bad);
        set(QStringLiteral("habitSnz"), QString::fromLatin1(bad));
        EXPECT_TRUE(settings->habitSnoozes().isEmpty());
    }
    // Four damaged texts leave one line, so repeated reads of a bad value do not fill the log.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/settings_service:")).size(), 1);

    // A damaged text is replaced by the next snooze.
    runTask(settings->setHabitSnooze(QStringLiteral("h3"), QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 1000)));
    // The write starts from the empty map that the damaged text reads as, so h3 is the only entry.
    EXPECT_EQ(settings->habitSnoozes().keys(), QStringList{QStringLiteral("h3")});
}

TEST_F(SettingsTest, PendingDetectedPayments)
{
    set(QStringLiteral("detect.p.a"), QStringLiteral("pay A"));
    set(QStringLiteral("detect.p.b"), QStringLiteral("pay B"));
    // The list of ids has to go into the file through a second store, because set() refuses lists.
    // The reload then brings it into the service.
    PreferencesStore raw;
    raw.open(dir.path());
    raw.set(QStringLiteral("detect.ids"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    runTask(settings->reload());
    // Taken after the reload, which signals a change of its own.
    const int before = changes->count();

    EXPECT_EQ(settings->detectPending(QStringLiteral("a")), std::optional<QString>(QStringLiteral("pay A")));
    EXPECT_FALSE(settings->detectPending(QStringLiteral("c")).has_value());
    // Called without a payload, this removes the stored one and takes the id out of the list, so
    // the two stay in step.
    runTask(settings->setDetectPending(QStringLiteral("a")));
    EXPECT_FALSE(settings->detectPending(QStringLiteral("a")).has_value());
    EXPECT_EQ(settings->value(QStringLiteral("detect.ids")), QVariant(QStringList{QStringLiteral("b")}));
    runTask(settings->setDetectPending(QStringLiteral("b")));
    // The last id leaves an empty list behind, not an unset key.
    EXPECT_EQ(settings->value(QStringLiteral("detect.ids")), QVariant(QStringList()));
    // Neither of the two removals announces a change.
    EXPECT_EQ(changes->count(), before);
}

// The key is stored only while the wish differs from the platform's setting; a wish that equals it
// removes the key, so the text follows the platform again.
TEST_F(SettingsTest, BoldTextFollowsThePlatformUnlessOverridden)
{
    // The platform has no bold text here, so true differs from it and is stored.
    runTask(settings->setBoldText(true));
    EXPECT_EQ(settings->get(SettingKeys::textBold), std::optional<bool>(true));
    runTask(settings->setBoldText(false));
    EXPECT_FALSE(settings->get(SettingKeys::textBold).has_value());
    EXPECT_FALSE(settings->value(QStringLiteral("text.bold")).isValid());

    // Now the roles are swapped: false is the override that is stored, and true removes it.
    settings->setPlatformBoldText(true);
    runTask(settings->setBoldText(false));
    EXPECT_EQ(settings->get(SettingKeys::textBold), std::optional<bool>(false));
    runTask(settings->setBoldText(true));
    EXPECT_FALSE(settings->get(SettingKeys::textBold).has_value());
    // One change for each of the four setBoldText() calls, including the two that remove the key.
    EXPECT_EQ(changes->count(), 4);
}

TEST_F(SettingsTest, CompleteSetupSetsTheFlag)
{
    runTask(settings->completeSetup());
    EXPECT_TRUE(settings->get(SettingKeys::setupDone));
    EXPECT_EQ(changes->count(), 1);
}

// Uses no fixture, since that one opens its service. Reads, writes and received values must all
// throw a StateError here, and so must SecretChecks, which works through the service.
TEST(SettingsService, NothingWorksBeforeInit)
{
    SettingsService settings;
    EXPECT_FALSE(settings.isOpen());
    EXPECT_THROW(settings.get(SettingKeys::name), StateError);
    // The error of a task reaches the test because runTask() throws it again.
    EXPECT_THROW(runTask(settings.set(QStringLiteral("name"), QStringLiteral("x"))), StateError);
    EXPECT_THROW(runTask(settings.applyRemote(QStringLiteral("name"), QStringLiteral("x"))), StateError);
    EXPECT_THROW(SecretChecks(settings).checkPin(QStringLiteral("1234")), StateError);
}

namespace {

// The signals of one write, in order: "key" for keyChanged(key), "*" for
// changed().
struct SignalLog {
    // In the order of arrival, which is what the tests compare; a count of signals could not show
    // that the names come first.
    QStringList seen;

    // The connections belong to the service but capture this log, so the log must stay in place
    // for as long as the service signals. They end when the service is destroyed.
    explicit SignalLog(SettingsService &settings)
    {
        QObject::connect(&settings, &SettingsService::keyChanged, &settings,
                         [this](const QString &key) { seen.append(key); });
        QObject::connect(&settings, &SettingsService::changed, &settings, [this] { seen.append(QStringLiteral("*")); });
    }

    // Empties the log as it returns it, so each check sees only the signals since the last one.
    QStringList take() { return std::exchange(seen, {}); }
};

} // namespace

TEST_F(SettingsTest, EachWrittenKeyIsNamedBeforeOneChange)
{
    SignalLog heard(*settings);
    set(QStringLiteral("rings"), false);
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("rings"), QStringLiteral("*")}));
    runTask(SecretChecks(*settings).setPin(QStringLiteral("2468")));
    // Setting a PIN writes three keys and resets the failed count with them, yet listeners get one
    // change at the end, when the three values are in place.
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("pinSalt"), QStringLiteral("pinHash"), QStringLiteral("failed"),
                                         QStringLiteral("*")}));
    remote(QStringLiteral("pinHash"), QStringLiteral("h"));
    // The received hash also resets failed, so both keys are named although one was sent.
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("pinHash"), QStringLiteral("failed"), QStringLiteral("*")}));
    runTask(settings->setBoldText(true));
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("text.bold"), QStringLiteral("*")}));
    runTask(settings->removeKey(QStringLiteral("rings")));
    // A removed key is named like a written one, since its reader now gives the default.
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("rings"), QStringLiteral("*")}));

    // Writers that do not notify name no key either.
    remote(QStringLiteral("startup"), QStringLiteral("true"));
    // The check fails and is recorded quietly; startup above is refused because it is not synced,
    // so it writes nothing.
    SecretChecks(*settings).verifyPin(QStringLiteral("0000"));
    runTask(settings->setHabitSnooze(QStringLiteral("h"), clock.now().addSecs(60)));
    EXPECT_TRUE(heard.take().isEmpty());
}

TEST_F(SettingsTest, WholeReplacementsNameTheKeysThatDiffer)
{
    set(QStringLiteral("name"), QStringLiteral("Asha"));
    set(QStringLiteral("weekStart"), 7);
    set(QStringLiteral("acct.id"), QStringLiteral("me"));
    // Connected after the writes that prepare the settings, so their signals are not in the log.
    SignalLog heard(*settings);

    runTask(settings->importAll({{QStringLiteral("name"), QStringLiteral("Asha")},
                                 {QStringLiteral("snooze"), 30},
                                 {QStringLiteral("acct.id"), QStringLiteral("other")}}));
    // snooze is new and weekStart is gone, so both are named. The name is unchanged and acct.id
    // keeps this device's value, so neither is. The names come in alphabetical order.
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("snooze"), QStringLiteral("weekStart"), QStringLiteral("*")}));

    // Changes the file behind the service's back, so the reload finds exactly one difference.
    PreferencesStore raw;
    raw.open(dir.path());
    raw.set(QStringLiteral("sounds"), true);
    runTask(settings->reload());
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("sounds"), QStringLiteral("*")}));
    runTask(settings->reload());
    // A reload that finds no difference names no key but still announces a change.
    EXPECT_EQ(heard.take(), QStringList{QStringLiteral("*")});

    runTask(settings->clearAll());
    // Clearing takes the device-only acct.id as well. weekStart is not named, because the import
    // had already removed it.
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("acct.id"), QStringLiteral("name"), QStringLiteral("snooze"),
                                         QStringLiteral("sounds"), QStringLiteral("*")}));
}

TEST_F(SettingsTest, NamedWritersSetTheirKeys)
{
    using Writer = QCoro::Task<> (SettingsService::*)();
    struct Case {
        Writer write;
        Setting<bool> key;
    };
    // Pairs each writer with the flag it must set, so a writer that sets a neighbour's flag fails.
    const Case cases[] = {
        {&SettingsService::skipSignIn, SettingKeys::acctSkip},
        {&SettingsService::markTourPending, SettingKeys::tourPending},
        {&SettingsService::markWhatsNewNav2, SettingKeys::whatsNewNav2},
        {&SettingsService::completeSetup, SettingKeys::setupDone},
    };
    SignalLog heard(*settings);
    for (const Case &c : cases) {
        const QString key = c.key;
        SCOPED_TRACE(key.toStdString());
        // The flag must be unset first, or the check after the call would prove nothing.
        EXPECT_FALSE(settings->get(c.key));
        // The first get() belongs to the unique_ptr and gives the plain pointer that the member
        // pointer is called on.
        runTask((settings.get()->*c.write)());
        EXPECT_EQ(settings->value(key), QVariant(true));
        EXPECT_EQ(heard.take(), (QStringList{key, QStringLiteral("*")}));
    }
    // None of them travels to other devices but set-up's own flag.
    EXPECT_EQ(settings->exportAll().keys(), (QStringList{QStringLiteral("setupDone"), QStringLiteral("tour.pending"),
                                                         QStringLiteral("whatsNew.nav2")}));
}

TEST_F(SettingsTest, TypedWritesStoreTheKeysKindAndNotify)
{
    SignalLog heard(*settings);
    runTask(settings->set(SettingKeys::snooze, 30));
    // The int given by the caller is stored as qint64, the one number type of the file, so the
    // value compares equal after a reopen too.
    EXPECT_EQ(settings->value(QStringLiteral("snooze")), QVariant(qint64(30)));
    EXPECT_EQ(settings->get(SettingKeys::snooze), 30);
    runTask(settings->set(SettingKeys::sounds, true));
    runTask(settings->set(SettingKeys::name, QStringLiteral("Asha")));
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("snooze"), QStringLiteral("*"), QStringLiteral("sounds"),
                                         QStringLiteral("*"), QStringLiteral("name"), QStringLiteral("*")}));

    // Read as the table reads: clamped, and unset as none.
    runTask(settings->set(SettingKeys::snooze, 5000));
    // The 5000 is stored as given; reading cuts it to the highest value, 1440.
    EXPECT_EQ(settings->get(SettingKeys::snooze), 1440);
    EXPECT_EQ(settings->get(SettingKeys::gsLast), std::nullopt);
    runTask(settings->set(SettingKeys::gsLast, qint64(1773480600000)));
    EXPECT_EQ(settings->get(SettingKeys::gsLast), std::optional<qint64>(1773480600000));
    // Writing none to an optional key removes it, so the stored value is invalid afterwards and
    // not a 0.
    runTask(settings->set(SettingKeys::gsLast, std::nullopt));
    EXPECT_FALSE(settings->value(QStringLiteral("gs.last")).isValid());
    // Discards the signals of the writes above, so the next check starts from an empty log.
    heard.take();

    // Several keys in one call are named in the order given and followed by a single change, so
    // listeners do not see the pair half written.
    runTask(settings->set({{SettingKeys::name, QStringLiteral("Sam")}, {SettingKeys::weekStart, 3}}));
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("name"), QStringLiteral("weekStart"), QStringLiteral("*")}));
    EXPECT_EQ(settings->weekStart(), 3);

    // A quiet write is kept but wakes nobody.
    settings->setQuietly(SettingKeys::failed, 2);
    EXPECT_TRUE(heard.take().isEmpty());
    // Reads the quiet write back from the file. The log was connected to the service that is
    // replaced here, so it hears nothing from now on.
    open();
    EXPECT_EQ(settings->get(SettingKeys::failed), 2);
    EXPECT_EQ(settings->get(SettingKeys::name), QStringLiteral("Sam"));
}

} // namespace zelmo
