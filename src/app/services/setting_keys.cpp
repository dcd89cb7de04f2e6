#include "services/setting_keys.h"

#include "core/accent.h"
#include "core/motion.h"
#include "services/reminder_tone.h"

#include <QHash>

#include <algorithm>

namespace zelmo {

namespace {

using Class = SettingKey::Class;
using Kind = SettingKey::Kind;
using Outside = SettingKey::Outside;

constexpr qint64 kNoLow = std::numeric_limits<qint64>::min();
constexpr qint64 kNoHigh = std::numeric_limits<qint64>::max();

constexpr QLatin1String kDetectPayload{"detect.p."};
constexpr QLatin1String kSyncSince{"sync.since."};

SettingKey flagKey(QLatin1String name, Class keyClass, QVariant fallback = false)
{
    return {QString(name), Kind::Bool, keyClass, std::move(fallback)};
}

SettingKey numberKey(QLatin1String name, Class keyClass, QVariant fallback, qint64 low = kNoLow, qint64 high = kNoHigh,
                     Outside outside = Outside::Clamped)
{
    return {QString(name), Kind::Number, keyClass, std::move(fallback), low, high, outside};
}

SettingKey textKey(QLatin1String name, Class keyClass, QVariant fallback = QString())
{
    return {QString(name), Kind::Text, keyClass, std::move(fallback)};
}

QList<SettingKey> identityTable()
{
    using K = SettingKeys;
    const Class c = Class::Identity;
    return {
        textKey(K::name, c),
        textKey(K::nickname, c),
        textKey(K::appName, c, QStringLiteral("Zelmo")),
        textKey(K::callMeBy, c, QStringLiteral("nickname")),
        textKey(K::greeting, c, QStringLiteral("Good {time}, {call}")),
        textKey(K::currency, c, QStringLiteral("₹")),
        numberKey(K::weekStart, c, qint64(1), 1, 7),
        flagKey(K::setupDone, c),
        textKey(K::pinHash, c),
        textKey(K::pinSalt, c),
        textKey(K::secQ, c),
        textKey(K::secHint, c),
        textKey(K::secSalt, c),
        textKey(K::secHash, c),
        flagKey(K::journalSetup, c),
        textKey(K::journalMode, c, QStringLiteral("app")),
        // The journal's PIN pad has 4 or 6 digits.
        numberKey(K::journalPinLen, c, qint64(4), 4, 6),
        textKey(K::journalPinHash, c),
        textKey(K::journalPinSalt, c),
        numberKey(K::journalGrace, c, qint64(0), 0, 120),
        textKey(K::journalRemind, c),
    };
}

QList<SettingKey> syncedTable()
{
    using K = SettingKeys;
    const Class c = Class::Synced;
    return {
        // A mode this program does not know follows the system.
        numberKey(K::themeMode, c, qint64(0), 0, 2, Outside::Default),
        numberKey(K::accent, c, qint64(0), 0, Accent::palette().size() - 1),
        numberKey(K::motion, c, qint64(Motion::maxLevel), 0, Motion::maxLevel),
        flagKey(K::rings, c, true),
        flagKey(K::haptics, c, true),
        flagKey(K::sounds, c, false),
        flagKey(K::followups, c, true),
        numberKey(K::snooze, c, qint64(10), 1, 1440),
        textKey(K::remindTone, c, ReminderTone().name()),
        numberKey(K::autoLock, c, qint64(5), 0, 1440),
        flagKey(K::lockOnTray, c, true),
        flagKey(K::hideNotif, c, false),
    };
}

QList<SettingKey> localTable()
{
    using K = SettingKeys;
    const Class c = Class::Local;
    return {
        numberKey(K::failed, c, qint64(0), 0, qint64(1) << 30),
        flagKey(K::startup, c, false),
        flagKey(K::tray, c, true),
        flagKey(K::bioApp, c),
        flagKey(K::bioJournal, c),
        textKey(K::recap, c),
        textKey(K::habitSnz, c, QStringLiteral("{}")),
        {QString(K::detectIds), Kind::TextList, c, QStringList()},
        flagKey(K::pinOffered, c),
        flagKey(K::tourPending, c),
        flagKey(K::whatsNewNav2, c),
        // Epoch milliseconds of the first start.
        numberKey(K::rateFirstSeen, c, {}),
    };
}

QList<SettingKey> deviceTable()
{
    using K = SettingKeys;
    const Class c = Class::DeviceOnly;
    return {
        flagKey(K::exactAsked, c),
        flagKey(K::notifAsked, c),
        // Unset follows the platform.
        flagKey(K::textBold, c, {}),
        textKey(K::tasksOrder, c, {}),
        textKey(K::acctEmail, c),
        textKey(K::acctName, c),
        textKey(K::acctId, c),
        flagKey(K::acctSkip, c),
        flagKey(K::cloudFirst, c),
        numberKey(K::cloudUpSq, c, {}),
        numberKey(K::cloudFormat, c, {}),
        numberKey(K::cloudLast, c, {}),
        numberKey(K::cloudApplied, c, {}),
        numberKey(K::cloudGot, c, {}),
        flagKey(K::cloudLarge, c),
        textKey(K::cloudBlobs, c, {}),
        textKey(K::cloudSeen, c, {}),
        textKey(K::cloudLog, c, {}),
        textKey(K::cloudDev, c, {}),
        flagKey(K::gsOn, c, false),
        flagKey(K::gsAuto, c, true),
        textKey(K::gsSheet, c),
        numberKey(K::gsRows, c, qint64(0)),
        numberKey(K::gsLast, c, {}),
        textKey(K::gsTabs, c),
        textKey(K::gsHash, c),
        numberKey(K::updWebAt, c, qint64(0)),
        numberKey(K::updWebLater, c, qint64(0)),
        numberKey(K::updWebBuild, c, qint64(0)),
        numberKey(K::remLast, c, {}),
        textKey(K::syncDev, c, {}),
        textKey(K::syncPeers, c, {}),
        textKey(K::syncDeclined, c, {}),
        flagKey(K::syncEnabled, c),
        flagKey(K::syncNotify, c),
        numberKey(K::lockMisses, c, qint64(0), 0, qint64(1) << 30),
        numberKey(K::lockWaitUntil, c, {}),
    };
}

// The keys made of a prefix and an id, under their prefix.
const QList<SettingKey> &patternTable()
{
    static const QList<SettingKey> table = {
        textKey(kDetectPayload, Class::Local, {}),
        numberKey(kSyncSince, Class::DeviceOnly, {}),
    };
    return table;
}

const QHash<QString, qsizetype> &indexByName()
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        const QList<SettingKey> &table = SettingKeys::all();
        for (qsizetype i = 0; i < table.size(); ++i)
            out.insert(table[i].name, i);
        return out;
    }();
    return index;
}

QStringList namesOf(bool (*keep)(const SettingKey &))
{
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
    static const QList<SettingKey> table = identityTable() + syncedTable() + localTable() + deviceTable();
    return table;
}

const SettingKey *SettingKeys::find(const QString &key)
{
    const auto it = indexByName().constFind(key);
    if (it != indexByName().constEnd())
        return &all()[*it];
    for (const SettingKey &pattern : patternTable())
        if (key.size() > pattern.name.size() && key.startsWith(pattern.name))
            return &pattern;
    return nullptr;
}

const QStringList &SettingKeys::synced()
{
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
    const SettingKey *entry = find(key);
    return entry && entry->isSynced();
}

bool SettingKeys::isDeviceOnly(const QString &key)
{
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
    return find(key) != nullptr;
}

} // namespace zelmo
