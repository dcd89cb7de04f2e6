/*
 * Holds the table of setting keys and answers questions about a key from it. Four lists, one for
 * each class, are joined on first use, and the name index and the lists of synced and identity
 * names are derived from the result, so a key's class is decided by the list its row stands in.
 * Keys made of a prefix and an id have a small table of their own: find() knows them, but all()
 * and the name lists leave them out. The tables are not changed once built, so pointers from
 * find() stay valid while the program runs.
 */
#include "services/setting_keys.h"

#include "core/motion.h"
#include "services/reminder_tone.h"

#include <QHash>

#include <algorithm>
#include <type_traits>

namespace zelmo {

namespace {

using Class = SettingKey::Class;
using Kind = SettingKey::Kind;
using Outside = SettingKey::Outside;

// The same constants build a key and recognize it in patternTable(), so the two cannot drift
// apart.
constexpr QLatin1String kDetectPayload{"detect.p."};
constexpr QLatin1String kSyncSince{"sync.since."};

// A default as the preferences store would hold it: numbers as qint64.
template<typename T>
QVariant stored(T value)
{
    // A QVariant made from an int would have another type than a stored number, and
    // SettingKey::read() hands out defaults without converting them.
    if constexpr (std::same_as<T, int>)
        return QVariant(qint64(value));
    else
        return QVariant(value);
}

// A row whose kind and range come from its key and whose default is of the
// key's type.
template<typename T>
SettingKey row(Setting<T> key, Class keyClass, std::type_identity_t<T> fallback = T(),
               Outside outside = Outside::Clamped)
{
    // The type comes from the key alone, not from the fallback, so a literal 0 also fits a qint64
    // key. Without a fallback the default is the type's empty value: false, 0 or an empty text.
    static_assert(!Setting<T>::optional, "an optional setting has no default");
    return {QString(key), Setting<T>::kind, keyClass, stored<T>(fallback), key.low, key.high, outside};
}

// A row of a key that reads as none when unset.
template<typename T>
SettingKey row(Setting<std::optional<T>> key, Class keyClass)
{
    // The invalid default is what Setting::fromRead() turns into std::nullopt.
    return {QString(key), Setting<std::optional<T>>::kind, keyClass, QVariant(), key.low, key.high};
}

QList<SettingKey> identityTable()
{
    using K = SettingKeys;
    const Class c = Class::Identity;
    // Which row() a line uses follows from the type of its key constant. An optional key accepts
    // no default here, and a key given without one may be of either sort.
    return {
        row(K::name, c),
        row(K::nickname, c),
        row(K::appName, c, QStringLiteral("Zelmo")),
        row(K::callMeBy, c, QStringLiteral("nickname")),
        row(K::greeting, c, QStringLiteral("Good {time}, {call}")),
        row(K::currency, c, QStringLiteral("₹")),
        row(K::weekStart, c, 1),
        row(K::setupDone, c),
        row(K::pinHash, c),
        row(K::pinSalt, c),
        row(K::secQ, c),
        row(K::secHint, c),
        row(K::secSalt, c),
        row(K::secHash, c),
        row(K::journalSetup, c),
        row(K::journalMode, c, QStringLiteral("app")),
        // The journal's PIN pad has 4 or 6 digits.
        row(K::journalPinLen, c, 4),
        row(K::journalPinHash, c),
        row(K::journalPinSalt, c),
        row(K::journalGrace, c, 0),
        row(K::journalRemind, c),
    };
}

QList<SettingKey> syncedTable()
{
    using K = SettingKeys;
    const Class c = Class::Synced;
    // Only themeMode uses Outside::Default: clamping would turn an unknown higher mode into the
    // last one of the range. The default of remindTone is taken from ReminderTone, so it follows
    // the default tone there.
    return {
        // A mode this program does not know follows the system.
        row(K::themeMode, c, 0, Outside::Default),
        row(K::accent, c, 0),
        row(K::motion, c, Motion::maxLevel),
        row(K::rings, c, true),
        row(K::haptics, c, true),
        row(K::sounds, c, false),
        row(K::followups, c, true),
        row(K::snooze, c, 10),
        row(K::remindTone, c, ReminderTone().name()),
        row(K::autoLock, c, 5),
        row(K::lockOnTray, c, true),
        row(K::hideNotif, c, false),
    };
}

QList<SettingKey> localTable()
{
    using K = SettingKeys;
    const Class c = Class::Local;
    // The count of failed PIN attempts stands here, so it is not synced, although the PIN's hash
    // and salt are.
    return {
        row(K::failed, c, 0),
        row(K::startup, c, false),
        row(K::tray, c, true),
        row(K::bioApp, c),
        row(K::bioJournal, c),
        row(K::recap, c),
        row(K::habitSnz, c, QStringLiteral("{}")),
        row(K::detectIds, c),
        row(K::pinOffered, c),
        row(K::tourPending, c),
        row(K::whatsNewNav2, c),
        // Epoch milliseconds of the first start.
        row(K::rateFirstSeen, c),
    };
}

QList<SettingKey> deviceTable()
{
    using K = SettingKeys;
    const Class c = Class::DeviceOnly;
    // The class given here makes isDeviceOnly() true for a key even when its name starts with none
    // of the prefixes listed there.
    return {
        row(K::exactAsked, c),
        row(K::notifAsked, c),
        // Unset follows the platform.
        row(K::textBold, c),
        row(K::tasksOrder, c),
        row(K::acctEmail, c),
        row(K::acctName, c),
        row(K::acctId, c),
        row(K::acctSkip, c),
        row(K::cloudFirst, c),
        row(K::cloudUpSq, c),
        row(K::cloudFormat, c),
        row(K::cloudLast, c),
        row(K::cloudApplied, c),
        row(K::cloudGot, c),
        row(K::cloudLarge, c),
        row(K::cloudBlobs, c),
        row(K::cloudSeen, c),
        row(K::cloudLog, c),
        row(K::cloudDev, c),
        row(K::gsOn, c, false),
        row(K::gsAuto, c, true),
        row(K::gsSheet, c),
        row(K::gsRows, c, 0),
        row(K::gsLast, c),
        row(K::gsTabs, c),
        row(K::gsHash, c),
        row(K::updWebAt, c, 0),
        row(K::updWebLater, c, 0),
        row(K::updWebBuild, c, 0),
        row(K::remLast, c),
        row(K::syncDev, c),
        row(K::syncPeers, c),
        row(K::syncDeclined, c),
        row(K::syncEnabled, c),
        row(K::syncNotify, c),
        row(K::lockMisses, c, 0),
        row(K::lockWaitUntil, c),
    };
}

// The keys made of a prefix and an id, under their prefix.
const QList<SettingKey> &patternTable()
{
    // The name of such a row is only the prefix, so the entry that find() returns does not carry
    // the full key. The range is left at its widest, and the invalid default lets a reader tell
    // "unset" apart.
    static const QList<SettingKey> table = {
        {QString(kDetectPayload), Kind::Text, Class::Local, QVariant()},
        {QString(kSyncSince), Kind::Number, Class::DeviceOnly, QVariant()},
    };
    return table;
}

const QHash<QString, qsizetype> &indexByName()
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        const QList<SettingKey> &table = SettingKeys::all();
        // Names must be unique across the four lists: for a repeated name the index keeps the
        // later row, while all() would still hold both.
        for (qsizetype i = 0; i < table.size(); ++i)
            out.insert(table[i].name, i);
        return out;
    }();
    return index;
}

QStringList namesOf(bool (*keep)(const SettingKey &))
{
    // The names keep the order of the table. The filter is a plain function pointer, so it takes
    // only lambdas without captures.
    QStringList names;
    for (const SettingKey &key : SettingKeys::all())
        if (keep(key))
            names.append(key.name);
    return names;
}

} // namespace

QString SettingKeys::detectPayload(const QString &id)
{
    return kDetectPayload + id;
}

QString SettingKeys::syncSince(const QString &peer)
{
    return kSyncSince + peer;
}

const QList<SettingKey> &SettingKeys::all()
{
    // Being a local static, the table is built at the first call and does not depend on the order
    // in which global objects of different source files are made.
    static const QList<SettingKey> table = identityTable() + syncedTable() + localTable() + deviceTable();
    return table;
}

const SettingKey *SettingKeys::find(const QString &key)
{
    // Full names are tried before the prefixes, so a row of its own wins over a pattern.
    const auto it = indexByName().constFind(key);
    if (it != indexByName().constEnd())
        return &all()[*it];
    // At least one character must follow the prefix: "sync.since.ab" fits the pattern, the bare
    // "sync.since." does not.
    for (const SettingKey &pattern : patternTable())
        if (key.size() > pattern.name.size() && key.startsWith(pattern.name))
            return &pattern;
    return nullptr;
}

const QStringList &SettingKeys::synced()
{
    // Identity keys are included, since SettingKey::isSynced() counts them as synced.
    static const QStringList names = namesOf([](const SettingKey &key) { return key.isSynced(); });
    return names;
}

const QStringList &SettingKeys::identity()
{
    static const QStringList names = namesOf([](const SettingKey &key) { return key.keyClass == Class::Identity; });
    return names;
}

bool SettingKeys::isSynced(const QString &key)
{
    // An unknown key gives null and so counts as not synced.
    const SettingKey *entry = find(key);
    return entry && entry->isSynced();
}

bool SettingKeys::isDeviceOnly(const QString &key)
{
    // The prefixes also catch names without a row: "cloud.x" counts as device-only even when
    // find() does not know it. A key meant to sync must therefore not start with one of them, or
    // it would be both synced and device-only.
    static const QStringList prefixes = {
        QStringLiteral("gs."),   QStringLiteral("acct."), QStringLiteral("cloud."),
        QStringLiteral("upd."),  QStringLiteral("scan."), QStringLiteral("tasks."),
        QStringLiteral("text."), QStringLiteral("rem."),  QStringLiteral("sync."),
    };
    const SettingKey *entry = find(key);
    if (entry && entry->isDeviceOnly())
        return true;
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&key](const QString &p) { return key.startsWith(p); });
}

bool SettingKeys::isKnown(const QString &key)
{
    // Keys made of a prefix and an id count as known too, through the patterns in find().
    return find(key) != nullptr;
}

} // namespace zelmo
