/*
 * Keeps the settings in a preferences store and puts the key table's rules around it. An ordinary
 * local write is stored first, then handed to the synced hook, then announced to listeners.
 * Operations that may touch many keys, such as a restore or a reload, compare a snapshot taken
 * before with the store afterwards and name only the keys that differ. Typed reads pass through
 * the key's table entry, which turns whatever is stored into a value of the right kind. init() has
 * to come first, because it opens the store the reads and writes work on.
 */
#include "services/settings_service.h"

#include "core/accent.h"
#include "core/app_paths.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "services/setting_keys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

QStringList keysOf(const QList<PreferencesStore::Change> &changes)
{
    QStringList keys;
    for (const auto &change : changes)
        keys.append(change.first);
    return keys;
}

} // namespace

SettingsService::SettingsService(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

SettingsService::~SettingsService() = default;

// --- keys -----------------------------------------------------------------------

const QStringList &SettingsService::syncedKeys()
{
    return SettingKeys::synced();
}

const QStringList &SettingsService::identityKeys()
{
    return SettingKeys::identity();
}

bool SettingsService::isSynced(const QString &key)
{
    return SettingKeys::isSynced(key);
}

bool SettingsService::isDeviceOnly(const QString &key)
{
    return SettingKeys::isDeviceOnly(key);
}

bool SettingsService::isKnownKey(const QString &key)
{
    return SettingKeys::isKnown(key);
}

// --- life cycle and raw access ------------------------------------------------------

QCoro::Task<> SettingsService::init(QString folder)
{
    m_store.open(folder.isEmpty() ? AppPaths::dataDir() : folder);
    co_return;
}

// Runs after the value is stored. The hook's task is detached, so the writer does not wait for the
// mirror to finish.
void SettingsService::mirror(const QString &key, const QVariant &value)
{
    if (!m_onSynced || !isSynced(key))
        return;
    const QString tag = LogTag::named("kv");
    // A std::exception thrown while the hook is being called stops here. Otherwise it would leave
    // write() before notify(), and a stored change would go unannounced.
    try {
        detach(m_onSynced(key, kvText(value)), tag);
    } catch (const std::exception &e) {
        Diag::quiet(tag, e);
    }
}

void SettingsService::write(const QList<PreferencesStore::Change> &changes, bool mirrorSynced)
{
    // Comes first, so that a failed save throws before the hook or any listener has heard of the
    // values.
    m_store.apply(changes);
    if (mirrorSynced) {
        for (const auto &[key, value] : changes)
            if (value.isValid())
                mirror(key, PreferencesStore::normalized(value));
    }
    notify(keysOf(changes));
}

// changed() is emitted even for an empty list, for instance after a reload that found nothing
// different.
void SettingsService::notify(const QStringList &keys)
{
    for (const QString &key : keys)
        Q_EMIT keyChanged(key);
    Q_EMIT changed();
}

// The first pass finds removed and altered keys, the second the added ones, so no key is listed
// twice. With a=1, b=2 before and b=3, c=4 after, the keys are a, b and c. Sorting makes the order
// independent of which pass found a key.
void SettingsService::notifyChangesSince(const QMap<QString, QVariant> &before)
{
    const QMap<QString, QVariant> after = m_store.values();
    QStringList keys;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            keys.append(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            keys.append(it.key());
    keys.sort();
    notify(keys);
}

QCoro::Task<> SettingsService::set(QString key, QVariant value)
{
    const QVariant kept = PreferencesStore::normalized(value);
    // The store can hold a string list, as it does for detect.ids, so lists have to be refused
    // here explicitly.
    if (!kept.isValid() || kept.typeId() == QMetaType::QStringList) {
        // Not stored and nobody told: what was there stays as it was.
        Diag::quiet(LogTag::named("kind"),
                    FormatError(QStringLiteral("The setting \"%1\" takes true/false, a whole number or a text, not %2")
                                    .arg(key, QString::fromLatin1(value.typeName()))));
        co_return;
    }
    write({{key, kept}});
    co_return;
}

QCoro::Task<> SettingsService::set(QList<SettingWrite> writes)
{
    // Gathered into one list so that listeners are called only when all the values are in place;
    // saveProfile() relies on this for its two names.
    QList<PreferencesStore::Change> changes;
    changes.reserve(writes.size());
    for (const SettingWrite &write : writes)
        changes.append(write.change);
    write(changes);
    co_return;
}

QCoro::Task<> SettingsService::removeKey(QString key)
{
    m_store.remove(key);
    // Sent whether or not the key was set before. The synced hook is not called for a removal.
    notify({key});
    co_return;
}

QCoro::Task<> SettingsService::reload()
{
    // A copy of the old values is needed, since the store no longer has them after the reload.
    const QMap<QString, QVariant> before = m_store.values();
    m_store.reload();
    notifyChangesSince(before);
    co_return;
}

QCoro::Task<> SettingsService::clearAll()
{
    const QMap<QString, QVariant> before = m_store.values();
    m_store.clear();
    notifyChangesSince(before);
    co_return;
}

QVariant SettingsService::value(const QString &key) const
{
    return m_store.value(key);
}

QVariant SettingsService::setting(const QString &key) const
{
    const QVariant stored = m_store.value(key);
    // An unset key still goes through read(), as an invalid value, and that is how its default
    // comes out. Keys made of a prefix and an id have an entry too.
    const SettingKey *entry = SettingKeys::find(key);
    return entry ? entry->read(stored) : QVariant();
}

QString SettingsService::kvText(const QVariant &value)
{
    // The number 5 gives "5". An invalid value ends in the last branch and gives an empty text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QStringList SettingsService::keys() const
{
    return m_store.keys();
}

std::optional<qint64> SettingsService::storedNumber(const QString &key) const
{
    const QVariant v = m_store.value(key);
    // The exact type is tested because toLongLong() would also convert a text such as "5". The
    // number comes back as stored, without the range get() applies.
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QString> SettingsService::storedText(const QString &key) const
{
    const QVariant v = m_store.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

// --- other devices and backups -----------------------------------------------------------

QCoro::Task<> SettingsService::applyRemote(QString key, QString text)
{
    const SettingKey *entry = SettingKeys::find(key);
    // The null test has to come first: find() has no entry for an unknown key. Local and
    // device-only keys stop here as well, so another device cannot set them.
    if (!entry || !entry->isSynced())
        co_return;
    QList<PreferencesStore::Change> changes{{key, entry->fromText(text)}};
    // A PIN set on another device starts its own count of failed attempts.
    if (key == SettingKeys::pinHash)
        changes.append({SettingKeys::failed, qint64(0)});
    // One write, so a new PIN hash and its reset count are stored together. It is not mirrored,
    // because the value came from another copy and would otherwise be sent round again.
    write(changes, false);
}

QVariantMap SettingsService::exportAll() const
{
    QVariantMap out;
    const QMap<QString, QVariant> values = m_store.values();
    // Values go out as stored, without defaults or ranges. A stored key the table does not know is
    // included, though importAll() would skip it.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!isDeviceOnly(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

QCoro::Task<> SettingsService::importAll(QVariantMap map)
{
    const QMap<QString, QVariant> current = m_store.values();
    QMap<QString, QVariant> next;
    // The new contents start with this device's own state, because the replacement below keeps
    // only what is in this map.
    for (auto it = current.begin(); it != current.end(); ++it)
        if (isDeviceOnly(it.key()))
            next.insert(it.key(), it.value());
    // A backup is outside input: it must not plant paired devices, an account
    // or a device id here, nor keys this program does not know.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (isDeviceOnly(it.key()) || !isKnownKey(it.key()))
            continue;
        const QVariant kept = PreferencesStore::normalized(it.value());
        // Only the unusable entry is skipped, so one bad value does not cost the rest of the
        // backup.
        if (!kept.isValid() || kept.typeId() == QMetaType::QStringList)
            continue;
        next.insert(it.key(), kept);
    }
    // Done in one step once the whole map has been filtered. Synced and local keys the backup
    // lacks are gone afterwards and read as their defaults.
    m_store.replaceAll(next);
    notifyChangesSince(current);
    co_return;
}

// --- readers that compute ---------------------------------------------------------------------

QString SettingsService::journalReminder() const
{
    // "07:30" matches, while "7:30" and "24:00" do not. Being static, the pattern is built once.
    static const QRegularExpression shape(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString time = get(SettingKeys::journalRemind);
    return shape.match(time).hasMatch() ? time : QString();
}

// The table's range lets a stored 5 through, and it comes out as 4.
int SettingsService::journalPinLen() const
{
    // Anything but 4 or 6 would show a pad on which the stored PIN can
    // never be typed.
    return get(SettingKeys::journalPinLen) >= 6 ? 6 : 4;
}

int SettingsService::motionLevel() const
{
    // get() would fill in the default and hide that no level was ever chosen, so the stored number
    // is asked for. A chosen level wins over low memory.
    if (m_lowMemory && !storedNumber(SettingKeys::motion))
        return 1;
    return get(SettingKeys::motion);
}

ThemeMode SettingsService::themeMode() const
{
    // The cast relies on the table having brought the number into 0 to 2.
    return ThemeMode(get(SettingKeys::themeMode));
}

QColor SettingsService::accent() const
{
    return Accent::at(get(SettingKeys::accent));
}

ReminderTone SettingsService::reminderTone() const
{
    return ReminderTone::named(get(SettingKeys::remindTone));
}

std::optional<QDateTime> SettingsService::gsLast() const
{
    const std::optional<qint64> ms = get(SettingKeys::gsLast);
    // Unset is kept apart from 0, which would be a real time at the start of 1970.
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

QSet<QString> SettingsService::gsTabs() const
{
    // Skipping empty parts makes "a,,b" give a and b, and an empty text give no tabs instead of
    // one without a name.
    const QStringList tabs = get(SettingKeys::gsTabs).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QSet<QString>(tabs.cbegin(), tabs.cend());
}

// --- writers with a meaning of their own ------------------------------------------------------

QCoro::Task<> SettingsService::saveProfile(QString name, QString nickname)
{
    return set({{SettingKeys::name, name}, {SettingKeys::nickname, nickname}});
}

QCoro::Task<> SettingsService::completeSetup()
{
    return set(SettingKeys::setupDone, true);
}

QCoro::Task<> SettingsService::setBoldText(bool value)
{
    // Only a choice that differs from the platform is kept. The platform's flag must have been
    // handed in before this call, or the comparison is with false.
    if (value == m_platformBold)
        m_store.remove(SettingKeys::textBold);
    else
        m_store.set(SettingKeys::textBold, value);
    notify({SettingKeys::textBold});
    co_return;
}

QCoro::Task<> SettingsService::skipSignIn()
{
    return set(SettingKeys::acctSkip, true);
}

QCoro::Task<> SettingsService::markTourPending()
{
    return set(SettingKeys::tourPending, true);
}

QCoro::Task<> SettingsService::markWhatsNewNav2()
{
    return set(SettingKeys::whatsNewNav2, true);
}

QString SettingsService::callName() const
{
    const QString name = get(SettingKeys::name);
    const QString chosen = get(SettingKeys::callMeBy) == QLatin1String("name") ? name : get(SettingKeys::nickname);
    // The result is empty only when the name itself is empty.
    return chosen.isEmpty() ? name : chosen;
}

QString SettingsService::greeting() const
{
    const int hour = m_clock.now().toLocalTime().time().hour();
    // By local time, 11:59 is still morning, 12:00 is afternoon and 17:00 is evening; the hours
    // after midnight count as morning.
    const QString word = hour < 12   ? QStringLiteral("morning")
                         : hour < 17 ? QStringLiteral("afternoon")
                                     : QStringLiteral("evening");
    QString out = get(SettingKeys::greeting);
    out.replace(QLatin1String("{time}"), word);
    out.replace(QLatin1String("{call}"), callName());
    out.replace(QLatin1String("{name}"), get(SettingKeys::name));
    out.replace(QLatin1String("{nick}"), get(SettingKeys::nickname));
    return out;
}

QMap<QString, qint64> SettingsService::habitSnoozes() const
{
    const QString stored = get(SettingKeys::habitSnz);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    QMap<QString, qint64> out;
    bool fine = error.error == QJsonParseError::NoError && doc.isObject();
    if (fine) {
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end() && fine; ++it) {
            const QVariant number = it.value().toVariant();
            // Whole numbers are taken directly, without a detour through double.
            if (number.typeId() == QMetaType::LongLong) {
                out.insert(it.key(), number.toLongLong());
                continue;
            }
            // A decimal number counts by its whole part.
            const double ms = number.typeId() == QMetaType::Double ? number.toDouble() : std::nan("");
            // NaN stands for anything that is not a number and fails the first test. The bound
            // lies below 2 to the power of 53, so the whole part is exact and fits qint64: 1700.9
            // becomes 1700, while 1e300 is refused.
            fine = std::isfinite(ms) && std::abs(ms) < 9.0e15;
            if (fine)
                out.insert(it.key(), qint64(std::trunc(ms)));
        }
    }
    if (!fine) {
        Diag::quiet(FormatError(QStringLiteral("The habit snoozes are not an object of numbers")));
        // Entries read before the bad one are dropped too, so callers get the whole map or none of
        // it.
        return {};
    }
    return out;
}

QCoro::Task<> SettingsService::setHabitSnooze(QString habitId, std::optional<QDateTime> until)
{
    const qint64 now = m_clock.nowMs();
    // An unreadable stored text comes back as an empty map, so this write replaces it with a
    // readable one.
    QMap<QString, qint64> snoozes = habitSnoozes();
    // A snooze that ends exactly now is kept; only earlier ones go.
    snoozes.removeIf([now](const auto &entry) { return entry.value() < now; });
    // Comes after the pruning, so the given time is stored even if it has already passed.
    if (until)
        snoozes.insert(habitId, until->toMSecsSinceEpoch());
    else
        snoozes.remove(habitId);
    QJsonObject object;
    for (auto it = snoozes.begin(); it != snoozes.end(); ++it)
        object.insert(it.key(), it.value());
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    setQuietly(SettingKeys::habitSnz, json);
    co_return;
}

void SettingsService::setLastReminderCheck(qint64 ms)
{
    setQuietly(SettingKeys::remLast, ms);
}

std::optional<QString> SettingsService::detectPending(const QString &id) const
{
    // No default is filled in, which keeps a missing payload apart from an empty one.
    return storedText(SettingKeys::detectPayload(id));
}

QCoro::Task<> SettingsService::setDetectPending(QString id)
{
    const QVariant stored = m_store.value(SettingKeys::detectIds);
    // An unset list, or a value of another kind, counts as empty.
    QStringList ids = stored.typeId() == QMetaType::QStringList ? stored.toStringList() : QStringList();
    ids.removeAll(id);
    // The invalid value removes the payload. Both changes are one write, so the list does not go
    // on naming an id whose payload is gone.
    m_store.apply({{SettingKeys::detectPayload(id), QVariant()}, {SettingKeys::detectIds, ids}});
    co_return;
}

} // namespace zelmo
