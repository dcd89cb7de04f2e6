/*
 * Checks the settings key table entry by entry, against the service that reads through it and
 * against its lookup functions. The service tests walk the table plus two keys built from a prefix
 * and an id, so a new row is covered without a new test. For each key they make a value fitting
 * its kind, store it through the service, the file or a received text, and compare what comes back
 * with the entry's own rules. The later tests need no service: they pin the order of the synced
 * keys, the lookups, the defaults and, at compile time, the types a typed write accepts.
 */
#include "core/accent.h"
#include "services/setting_keys.h"
#include "settings_fixture.h"

#include <limits>

namespace zelmo {

namespace {

// Every key of the table, and one of each key made of a prefix and an id.
struct Walked {
    QString key;
    const SettingKey *entry;
};

// The entries are pointers into the table itself, so a test sees the same object that find()
// returns. The two built keys are looked up, and their entry is null if the lookup fails.
QList<Walked> walkedKeys()
{
    QList<Walked> out;
    for (const SettingKey &entry : SettingKeys::all())
        out.append({entry.name, &entry});
    for (const QString &key :
         {SettingKeys::detectPayload(QStringLiteral("n1")), SettingKeys::syncSince(QStringLiteral("phone"))})
        out.append({key, SettingKeys::find(key)});
    return out;
}

bool bounded(const SettingKey &entry)
{
    // One limited end is enough: a number counts as unbounded when both ends are still the limits
    // of qint64.
    return entry.low != std::numeric_limits<qint64>::min() || entry.high != std::numeric_limits<qint64>::max();
}

// A value of the key's kind; `which` tells two apart.
QVariant sample(const SettingKey &entry, int which)
{
    // For `which` 0 and 1 this gives false and true, 0 and 1, the lists "0" and "1", or "text 0"
    // and "text 1", so the two samples differ in each kind.
    switch (entry.kind) {
    case SettingKey::Kind::Bool:
        return which == 1;
    case SettingKey::Kind::Number:
        return qint64(which);
    case SettingKey::Kind::TextList:
        return QStringList{QString::number(which)};
    case SettingKey::Kind::Text:
        break;
    }
    return QStringLiteral("text %1").arg(which);
}

// A value of another kind than the key's.
QVariant otherKind(const SettingKey &entry)
{
    // Text keys get a number and the other kinds get the text "1", which would pass for a number
    // or a flag if the reader converted it.
    return entry.kind == SettingKey::Kind::Text ? QVariant(qint64(1)) : QVariant(QStringLiteral("1"));
}

// The key written straight into the file, lists included, and read again.
void plant(SettingsTest &t, const QString &key, const QVariant &value)
{
    // A second store on the same folder goes round the service, whose set() refuses lists. The
    // service sees the value only after reload().
    PreferencesStore raw;
    raw.open(t.dir.path());
    raw.set(key, value);
    runTask(t.settings->reload());
}

} // namespace

TEST_F(SettingsTest, EveryKeyReadsItsDefaultAndOtherKindsReadAsTheDefault)
{
    for (const Walked &w : walkedKeys()) {
        SCOPED_TRACE(w.key.toStdString());
        // Fatal, because the lines below dereference the entry; it also fails if a built key does
        // not find its pattern.
        ASSERT_NE(w.entry, nullptr);
        EXPECT_EQ(settings->setting(w.key), w.entry->defaultValue);
        const QVariant stored = sample(*w.entry, 1);
        plant(*this, w.key, stored);
        // A stored 1 may lie outside a number's range, so the expected value is what the entry
        // makes of it. The other kinds come back as stored.
        if (w.entry->kind == SettingKey::Kind::Number)
            EXPECT_EQ(settings->setting(w.key), w.entry->read(stored));
        else
            EXPECT_EQ(settings->setting(w.key), stored);
        set(w.key, otherKind(*w.entry));
        EXPECT_EQ(settings->setting(w.key), w.entry->defaultValue);
    }
    // A key outside the table has no default to fall back on, so the result is an invalid
    // QVariant.
    EXPECT_FALSE(settings->setting(QStringLiteral("evil")).isValid());
}

// Steps one below and one above each range. With the range 1 to 1440 of snooze, which clamps, 0
// reads as 1 and 1441 reads as 1440; an entry that does not clamp reads its default instead.
TEST_F(SettingsTest, EveryBoundedNumberIsReadInItsRange)
{
    int numbers = 0;
    for (const SettingKey &entry : SettingKeys::all()) {
        if (entry.kind != SettingKey::Kind::Number || !bounded(entry))
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        ++numbers;
        const bool clamps = entry.outside == SettingKey::Outside::Clamped;
        set(entry.name, entry.low - 1);
        EXPECT_EQ(settings->setting(entry.name), clamps ? QVariant(entry.low) : entry.defaultValue);
        set(entry.name, entry.high + 1);
        EXPECT_EQ(settings->setting(entry.name), clamps ? QVariant(entry.high) : entry.defaultValue);
        set(entry.name, entry.high);
        // Both ends belong to the range, so the highest value is read unchanged.
        EXPECT_EQ(settings->setting(entry.name), QVariant(entry.high));
        // Every default lies in its range.
        EXPECT_EQ(entry.read(entry.defaultValue), entry.defaultValue);
    }
    // The exact count proves that the loop did not skip its entries, and it must be raised when a
    // bounded number joins the table.
    EXPECT_EQ(numbers, 10);
    set(SettingKeys::gsRows, std::numeric_limits<qint64>::max());
    // The largest qint64 comes back whole, so this number is neither clamped nor narrowed on its
    // way.
    EXPECT_EQ(settings->get(SettingKeys::gsRows), std::numeric_limits<qint64>::max());
}

TEST_F(SettingsTest, ExportTakesEveryKeyButTheDeviceOnlyOnes)
{
    QStringList expected;
    for (const Walked &w : walkedKeys()) {
        plant(*this, w.key, sample(*w.entry, 1));
        // The lookup by key text and the flag of the entry must agree, also for the keys built
        // from a prefix.
        EXPECT_EQ(SettingKeys::isDeviceOnly(w.key), w.entry->isDeviceOnly()) << w.key.toStdString();
        if (!w.entry->isDeviceOnly())
            expected.append(w.key);
    }
    // QVariantMap gives its keys in ascending order, while the walk follows the table.
    expected.sort();
    EXPECT_EQ(settings->exportAll().keys(), expected);
}

TEST_F(SettingsTest, ImportKeepsDeviceOnlyKeysAndTakesTheOthersButLists)
{
    QVariantMap backup;
    for (const Walked &w : walkedKeys()) {
        // Lists are skipped because set() does not store them; their backup value below then meets
        // an unset key.
        if (w.entry->kind != SettingKey::Kind::TextList)
            set(w.key, sample(*w.entry, 0));
        backup.insert(w.key, sample(*w.entry, 1));
    }
    runTask(settings->importAll(backup));
    for (const Walked &w : walkedKeys()) {
        SCOPED_TRACE(w.key.toStdString());
        // The list in the backup is dropped. Of the others, a device-only key still holds sample 0
        // and the rest now hold sample 1.
        if (w.entry->kind == SettingKey::Kind::TextList)
            EXPECT_FALSE(settings->value(w.key).isValid());
        else
            EXPECT_EQ(settings->value(w.key), sample(*w.entry, w.entry->isDeviceOnly() ? 0 : 1));
    }
}

TEST_F(SettingsTest, OnlySyncedKeysAreTakenFromOtherDevices)
{
    for (const Walked &w : walkedKeys()) {
        SCOPED_TRACE(w.key.toStdString());
        const QVariant value = sample(*w.entry, 1);
        // Taken anew for each key, since receiving one key can write another: a received pinHash
        // also resets failed.
        const QVariant was = settings->value(w.key);
        const int before = changes->count();
        remote(w.key, SettingsService::kvText(value));
        if (w.entry->isSynced()) {
            EXPECT_EQ(settings->value(w.key), value);
            // One signal for each received key, even where a second key is written along with it.
            EXPECT_EQ(changes->count(), before + 1);
        } else {
            EXPECT_EQ(settings->value(w.key), was);
            EXPECT_EQ(changes->count(), before);
        }
    }
}

// Compares whole lists, so a key that is added, dropped or moved fails here: 21 identity keys,
// then 12 others.
TEST(SettingKeys, TheSyncedKeysInTheirOrder)
{
    const QStringList identity = {
        QStringLiteral("name"),           QStringLiteral("nickname"),      QStringLiteral("appName"),
        QStringLiteral("callMeBy"),       QStringLiteral("greeting"),      QStringLiteral("currency"),
        QStringLiteral("weekStart"),      QStringLiteral("setupDone"),     QStringLiteral("pinHash"),
        QStringLiteral("pinSalt"),        QStringLiteral("secQ"),          QStringLiteral("secHint"),
        QStringLiteral("secSalt"),        QStringLiteral("secHash"),       QStringLiteral("journalSetup"),
        QStringLiteral("journalMode"),    QStringLiteral("journalPinLen"), QStringLiteral("journalPinHash"),
        QStringLiteral("journalPinSalt"), QStringLiteral("journalGrace"),  QStringLiteral("journalRemind"),
    };
    const QStringList others = {
        QStringLiteral("themeMode"), QStringLiteral("accent"),     QStringLiteral("motion"),
        QStringLiteral("rings"),     QStringLiteral("haptics"),    QStringLiteral("sounds"),
        QStringLiteral("followups"), QStringLiteral("snooze"),     QStringLiteral("remindTone"),
        QStringLiteral("autoLock"),  QStringLiteral("lockOnTray"), QStringLiteral("hideNotif"),
    };
    EXPECT_EQ(SettingKeys::identity(), identity);
    EXPECT_EQ(SettingKeys::synced(), identity + others);
    EXPECT_EQ(SettingsService::syncedKeys(), identity + others);
    // The table starts with them, so a new key cannot slip in between.
    for (qsizetype i = 0; i < SettingKeys::synced().size(); ++i)
        EXPECT_EQ(SettingKeys::all()[i].name, SettingKeys::synced()[i]);
}

TEST(SettingKeys, NamesAreUniqueAndPatternsNeedAnId)
{
    QSet<QString> names;
    for (const SettingKey &entry : SettingKeys::all()) {
        EXPECT_FALSE(names.contains(entry.name)) << entry.name.toStdString();
        names.insert(entry.name);
        // Compares addresses: find() must give the table's own entry and not a copy or an equal
        // row.
        EXPECT_EQ(SettingKeys::find(entry.name), &entry);
    }
    EXPECT_EQ(SettingKeys::detectPayload(QStringLiteral("a")), QStringLiteral("detect.p.a"));
    EXPECT_EQ(SettingKeys::syncSince(QStringLiteral("b")), QStringLiteral("sync.since.b"));
    // A bare prefix has no id and finds nothing. "detect.px" below fails as well, since the dot
    // belongs to the prefix.
    EXPECT_EQ(SettingKeys::find(QStringLiteral("detect.p.")), nullptr);
    EXPECT_EQ(SettingKeys::find(QStringLiteral("sync.since.")), nullptr);
    EXPECT_EQ(SettingKeys::find(QStringLiteral("detect.px")), nullptr);
}

TEST(SettingKeys, EveryDefaultIsOfItsKeysKind)
{
    // The rows take their kinds from the typed constants; the patterns are
    // written by hand.
    for (const Walked &w : walkedKeys()) {
        SCOPED_TRACE(w.key.toStdString());
        const QVariant fallback = w.entry->defaultValue;
        // Optional keys such as textBold have an invalid default, which has no type to compare.
        if (fallback.isValid()) {
            EXPECT_EQ(fallback.typeId(), sample(*w.entry, 1).typeId());
        }
    }
    // The kind follows from the constant's type at compile time; cloudUpSq reads as an optional
    // number and still counts as Number.
    static_assert(decltype(SettingKeys::sounds)::kind == SettingKey::Kind::Bool);
    static_assert(decltype(SettingKeys::cloudUpSq)::kind == SettingKey::Kind::Number);
    static_assert(decltype(SettingKeys::detectIds)::kind == SettingKey::Kind::TextList);
    EXPECT_EQ(SettingKeys::find(SettingKeys::textBold)->kind, SettingKey::Kind::Bool);
    EXPECT_FALSE(SettingKeys::find(SettingKeys::textBold)->defaultValue.isValid());
    EXPECT_EQ(SettingKeys::find(SettingKeys::weekStart)->low, 1);
    EXPECT_EQ(SettingKeys::find(SettingKeys::weekStart)->high, 7);
}

TEST(SettingKeys, TheAccentsRangeIsThePalette)
{
    EXPECT_EQ(SettingKeys::accent.low, 0);
    // The stored accent is an index into the palette, so the range must grow or shrink with the
    // number of colours.
    EXPECT_EQ(SettingKeys::accent.high, Accent::palette().size() - 1);
}

// What a typed write takes: a value of the key's kind, and none only for an
// optional key. Anything else does not compile.
static_assert(SettingValueFor<bool, bool>);
// C++ would convert an int to bool silently; the constraint refuses it, so a flag cannot be
// written as a number.
static_assert(!SettingValueFor<int, bool>);
// Both integer widths are taken either way round, while bool and double are refused for a number
// key below.
static_assert(SettingValueFor<int, qint64> && SettingValueFor<qint64, int>);
static_assert(!SettingValueFor<bool, int>);
static_assert(!SettingValueFor<double, int>);
static_assert(SettingValueFor<QString, QString> && SettingValueFor<QLatin1String, QString>);
static_assert(!SettingValueFor<int, QString>);
static_assert(SettingValueFor<std::nullopt_t, std::optional<bool>> && SettingValueFor<bool, std::optional<bool>>);
static_assert(!SettingValueFor<std::nullopt_t, bool>);
// Lists have no typed write, in line with set(), which refuses them at run time.
static_assert(!SettingValueFor<QStringList, QStringList>);

} // namespace zelmo
