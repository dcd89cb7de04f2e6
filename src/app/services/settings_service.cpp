#include "services/settings_service.h"

#include "core/accent.h"
#include "core/app_paths.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "services/secret_hash.h"
#include "services/setting_keys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

bool isDigits(const QString &pin)
{
    return !pin.isEmpty() && std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void checkPinText(const QString &pin)
{
    if (!isDigits(pin))
        throw FormatError(QStringLiteral("A PIN is made of digits only"));
}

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

void SettingsService::mirror(const QString &key, const QVariant &value)
{
    if (!m_onSynced || !isSynced(key))
        return;
    const QString tag = QStringLiteral("services/settings_service:kv");
    try {
        detach(m_onSynced(key, kvText(value)), tag);
    } catch (const std::exception &e) {
        Diag::quiet(tag, e);
    }
}

void SettingsService::write(const QList<PreferencesStore::Change> &changes, bool mirrorSynced)
{
    m_store.apply(changes);
    if (mirrorSynced) {
        for (const auto &[key, value] : changes)
            if (value.isValid())
                mirror(key, PreferencesStore::normalized(value));
    }
    notify(keysOf(changes));
}

void SettingsService::notify(const QStringList &keys)
{
    for (const QString &key : keys)
        Q_EMIT keyChanged(key);
    Q_EMIT changed();
}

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
    if (!kept.isValid() || kept.typeId() == QMetaType::QStringList) {
        // Not stored and nobody told: what was there stays as it was.
        Diag::quiet(QStringLiteral("services/settings_service:kind"),
                    FormatError(QStringLiteral("The setting \"%1\" takes true/false, a whole number or a text, not %2")
                                    .arg(key, QString::fromLatin1(value.typeName()))));
        co_return;
    }
    write({{key, kept}});
    co_return;
}

QCoro::Task<> SettingsService::removeKey(QString key)
{
    m_store.remove(key);
    notify({key});
    co_return;
}

QCoro::Task<> SettingsService::reload()
{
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
    const SettingKey *entry = SettingKeys::find(key);
    return entry ? entry->read(stored) : QVariant();
}

QString SettingsService::kvText(const QVariant &value)
{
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

bool SettingsService::flag(const QString &key) const
{
    return boolean(key);
}

std::optional<qint64> SettingsService::deviceInt(const QString &key) const
{
    const QVariant v = m_store.value(key);
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QString> SettingsService::deviceString(const QString &key) const
{
    return optionalText(key);
}

QString SettingsService::text(const QString &key) const
{
    return setting(key).toString();
}

qint64 SettingsService::number(const QString &key) const
{
    return setting(key).toLongLong();
}

bool SettingsService::boolean(const QString &key) const
{
    return setting(key).toBool();
}

std::optional<QString> SettingsService::optionalText(const QString &key) const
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
    if (!entry || !entry->isSynced())
        co_return;
    QList<PreferencesStore::Change> changes{{key, entry->fromText(text)}};
    // A PIN set on another device starts its own count of failed attempts.
    if (key == SettingKeys::pinHash)
        changes.append({SettingKeys::failed, qint64(0)});
    write(changes, false);
}

QVariantMap SettingsService::exportAll() const
{
    QVariantMap out;
    const QMap<QString, QVariant> values = m_store.values();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!isDeviceOnly(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

QCoro::Task<> SettingsService::importAll(QVariantMap map)
{
    const QMap<QString, QVariant> current = m_store.values();
    QMap<QString, QVariant> next;
    for (auto it = current.begin(); it != current.end(); ++it)
        if (isDeviceOnly(it.key()))
            next.insert(it.key(), it.value());
    // A backup is outside input: it must not plant paired devices, an account
    // or a device id here, nor keys this program does not know.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (isDeviceOnly(it.key()) || !isKnownKey(it.key()))
            continue;
        const QVariant kept = PreferencesStore::normalized(it.value());
        if (!kept.isValid() || kept.typeId() == QMetaType::QStringList)
            continue;
        next.insert(it.key(), kept);
    }
    m_store.replaceAll(next);
    notifyChangesSince(current);
    co_return;
}

// --- typed reads ---------------------------------------------------------------------------

QString SettingsService::name() const
{
    return text(SettingKeys::name);
}
QString SettingsService::nickname() const
{
    return text(SettingKeys::nickname);
}
QString SettingsService::appName() const
{
    return text(SettingKeys::appName);
}
QString SettingsService::callMeBy() const
{
    return text(SettingKeys::callMeBy);
}
QString SettingsService::greetingTemplate() const
{
    return text(SettingKeys::greeting);
}
QString SettingsService::currency() const
{
    return text(SettingKeys::currency);
}
QString SettingsService::securityQuestion() const
{
    return text(SettingKeys::secQ);
}
QString SettingsService::securityHint() const
{
    return text(SettingKeys::secHint);
}
QString SettingsService::journalMode() const
{
    return text(SettingKeys::journalMode);
}
QString SettingsService::recapDone() const
{
    return text(SettingKeys::recap);
}
QString SettingsService::acctEmail() const
{
    return text(SettingKeys::acctEmail);
}
QString SettingsService::acctName() const
{
    return text(SettingKeys::acctName);
}
QString SettingsService::acctId() const
{
    return text(SettingKeys::acctId);
}
QString SettingsService::gsSheetId() const
{
    return text(SettingKeys::gsSheet);
}
QString SettingsService::gsHash() const
{
    return text(SettingKeys::gsHash);
}
std::optional<QString> SettingsService::taskOrder() const
{
    return optionalText(SettingKeys::tasksOrder);
}

QString SettingsService::journalReminder() const
{
    static const QRegularExpression shape(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString time = text(SettingKeys::journalRemind);
    return shape.match(time).hasMatch() ? time : QString();
}

int SettingsService::weekStart() const
{
    return int(number(SettingKeys::weekStart));
}
int SettingsService::journalGraceMinutes() const
{
    return int(number(SettingKeys::journalGrace));
}
int SettingsService::snoozeMinutes() const
{
    return int(number(SettingKeys::snooze));
}
int SettingsService::autoLockMinutes() const
{
    return int(number(SettingKeys::autoLock));
}
int SettingsService::accentIndex() const
{
    return int(number(SettingKeys::accent));
}
int SettingsService::failedAttempts() const
{
    return int(number(SettingKeys::failed));
}
qint64 SettingsService::gsRows() const
{
    return number(SettingKeys::gsRows);
}
qint64 SettingsService::updWebAt() const
{
    return number(SettingKeys::updWebAt);
}
qint64 SettingsService::updWebLater() const
{
    return number(SettingKeys::updWebLater);
}
qint64 SettingsService::updWebBuild() const
{
    return number(SettingKeys::updWebBuild);
}

int SettingsService::journalPinLen() const
{
    // Anything but 4 or 6 would show a pad on which the stored PIN can
    // never be typed.
    return number(SettingKeys::journalPinLen) >= 6 ? 6 : 4;
}

int SettingsService::motionLevel() const
{
    if (m_lowMemory && !deviceInt(SettingKeys::motion))
        return 1;
    return int(number(SettingKeys::motion));
}

bool SettingsService::hasPin() const
{
    return !text(SettingKeys::pinHash).isEmpty();
}
bool SettingsService::journalSetupDone() const
{
    return boolean(SettingKeys::journalSetup);
}
bool SettingsService::ringsOn() const
{
    return boolean(SettingKeys::rings);
}
bool SettingsService::hapticsOn() const
{
    return boolean(SettingKeys::haptics);
}
bool SettingsService::soundsOn() const
{
    return boolean(SettingKeys::sounds);
}
bool SettingsService::followUpsOn() const
{
    return boolean(SettingKeys::followups);
}
bool SettingsService::hideNotifContent() const
{
    return boolean(SettingKeys::hideNotif);
}
bool SettingsService::lockOnTray() const
{
    return boolean(SettingKeys::lockOnTray);
}
bool SettingsService::startWithWindows() const
{
    return boolean(SettingKeys::startup);
}
bool SettingsService::minimizeToTray() const
{
    return boolean(SettingKeys::tray);
}
bool SettingsService::bioApp() const
{
    return boolean(SettingKeys::bioApp);
}
bool SettingsService::bioJournal() const
{
    return boolean(SettingKeys::bioJournal);
}
bool SettingsService::gsOn() const
{
    return boolean(SettingKeys::gsOn);
}
bool SettingsService::gsAuto() const
{
    return boolean(SettingKeys::gsAuto);
}

std::optional<bool> SettingsService::boldText() const
{
    const QVariant v = setting(SettingKeys::textBold);
    if (!v.isValid())
        return std::nullopt;
    return v.toBool();
}

ThemeMode SettingsService::themeMode() const
{
    return ThemeMode(number(SettingKeys::themeMode));
}

QColor SettingsService::accent() const
{
    return Accent::at(accentIndex());
}

ReminderTone SettingsService::reminderTone() const
{
    return ReminderTone::named(text(SettingKeys::remindTone));
}

std::optional<QDateTime> SettingsService::gsLast() const
{
    const std::optional<qint64> ms = deviceInt(SettingKeys::gsLast);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

QSet<QString> SettingsService::gsTabs() const
{
    const QStringList tabs = text(SettingKeys::gsTabs).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QSet<QString>(tabs.cbegin(), tabs.cend());
}

// --- writers with a meaning of their own ------------------------------------------------------

QCoro::Task<> SettingsService::saveProfile(QString name, QString nickname)
{
    write({{SettingKeys::name, name}, {SettingKeys::nickname, nickname}});
    co_return;
}

QCoro::Task<> SettingsService::completeSetup()
{
    return set(SettingKeys::setupDone, true);
}

QCoro::Task<> SettingsService::setBoldText(bool value)
{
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
    const QString chosen = callMeBy() == QLatin1String("name") ? name() : nickname();
    return chosen.isEmpty() ? name() : chosen;
}

QString SettingsService::greeting() const
{
    const int hour = m_clock.now().toLocalTime().time().hour();
    const QString word = hour < 12   ? QStringLiteral("morning")
                         : hour < 17 ? QStringLiteral("afternoon")
                                     : QStringLiteral("evening");
    QString out = greetingTemplate();
    out.replace(QLatin1String("{time}"), word);
    out.replace(QLatin1String("{call}"), callName());
    out.replace(QLatin1String("{name}"), name());
    out.replace(QLatin1String("{nick}"), nickname());
    return out;
}

QMap<QString, qint64> SettingsService::habitSnoozes() const
{
    const QString stored = text(SettingKeys::habitSnz);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    QMap<QString, qint64> out;
    bool fine = error.error == QJsonParseError::NoError && doc.isObject();
    if (fine) {
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end() && fine; ++it) {
            const QVariant number = it.value().toVariant();
            if (number.typeId() == QMetaType::LongLong) {
                out.insert(it.key(), number.toLongLong());
                continue;
            }
            // A decimal number counts by its whole part.
            const double ms = number.typeId() == QMetaType::Double ? number.toDouble() : std::nan("");
            fine = std::isfinite(ms) && std::abs(ms) < 9.0e15;
            if (fine)
                out.insert(it.key(), qint64(std::trunc(ms)));
        }
    }
    if (!fine) {
        Diag::quiet(QStringLiteral("services/settings_service:174"),
                    FormatError(QStringLiteral("The habit snoozes are not an object of numbers")));
        return {};
    }
    return out;
}

QCoro::Task<> SettingsService::setHabitSnooze(QString habitId, std::optional<QDateTime> until)
{
    const qint64 now = m_clock.nowMs();
    QMap<QString, qint64> snoozes = habitSnoozes();
    snoozes.removeIf([now](const auto &entry) { return entry.value() < now; });
    if (until)
        snoozes.insert(habitId, until->toMSecsSinceEpoch());
    else
        snoozes.remove(habitId);
    QJsonObject object;
    for (auto it = snoozes.begin(); it != snoozes.end(); ++it)
        object.insert(it.key(), it.value());
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    m_store.set(SettingKeys::habitSnz, json);
    co_return;
}

std::optional<qint64> SettingsService::lastReminderCheck() const
{
    return deviceInt(SettingKeys::remLast);
}

void SettingsService::setLastReminderCheck(qint64 ms)
{
    m_store.set(SettingKeys::remLast, ms);
}

std::optional<QString> SettingsService::detectPending(const QString &id) const
{
    return optionalText(SettingKeys::detectPayload(id));
}

QCoro::Task<> SettingsService::setDetectPending(QString id)
{
    const QVariant stored = m_store.value(SettingKeys::detectIds);
    QStringList ids = stored.typeId() == QMetaType::QStringList ? stored.toStringList() : QStringList();
    ids.removeAll(id);
    m_store.apply({{SettingKeys::detectPayload(id), QVariant()}, {SettingKeys::detectIds, ids}});
    co_return;
}

// --- PIN, journal PIN and recovery answer ------------------------------------------------------

bool SettingsService::matches(const QString &secret, const QString &hashKey, const QString &saltKey) const
{
    const std::optional<QString> stored = optionalText(hashKey);
    if (!stored)
        return false;
    return SecretHash::equal(SecretHash::hash(secret, text(saltKey)), *stored);
}

QCoro::Task<> SettingsService::setPin(QString pin)
{
    checkPinText(pin);
    const QString salt = SecretHash::newSalt();
    write({{SettingKeys::pinSalt, salt},
           {SettingKeys::pinHash, SecretHash::hash(pin, salt)},
           {SettingKeys::failed, qint64(0)}});
    co_return;
}

bool SettingsService::checkPin(const QString &pin) const
{
    return matches(pin, SettingKeys::pinHash, SettingKeys::pinSalt);
}

bool SettingsService::verifyPin(const QString &pin)
{
    const bool match = checkPin(pin);
    try {
        m_store.set(SettingKeys::failed, qint64(match ? 0 : failedAttempts() + 1));
    } catch (const std::exception &e) {
        Diag::quiet(QStringLiteral("services/settings_service:failed"), e);
    }
    return match;
}

QCoro::Task<> SettingsService::setSecurity(SecurityQuestion security)
{
    const QString answer = SecretHash::normalizedAnswer(security.answer);
    if (security.question.trimmed().isEmpty() || answer.isEmpty())
        throw FormatError(QStringLiteral("The security question needs a question and an answer"));
    const QString salt = SecretHash::newSalt();
    write({{SettingKeys::secQ, security.question},
           {SettingKeys::secHint, security.hint},
           {SettingKeys::secSalt, salt},
           {SettingKeys::secHash, SecretHash::hash(answer, salt)}});
    co_return;
}

bool SettingsService::verifyAnswer(const QString &answer) const
{
    return matches(SecretHash::normalizedAnswer(answer), SettingKeys::secHash, SettingKeys::secSalt);
}

namespace {

QList<PreferencesStore::Change> journalPinChanges(const QString &pin, int length)
{
    if (length != 4 && length != 6)
        throw FormatError(QStringLiteral("A journal PIN has 4 or 6 digits"));
    checkPinText(pin);
    if (pin.size() != length)
        throw FormatError(QStringLiteral("The journal PIN must have %1 digits").arg(length));
    const QString salt = SecretHash::newSalt();
    return {{SettingKeys::journalPinSalt, salt},
            {SettingKeys::journalPinHash, SecretHash::hash(pin, salt)},
            {SettingKeys::journalPinLen, qint64(length)}};
}

} // namespace

QCoro::Task<> SettingsService::completeJournalSetup(QString mode, int length, std::optional<QString> pin)
{
    if (mode != QLatin1String("app") && mode != QLatin1String("own"))
        throw FormatError(QStringLiteral("\"%1\" is not a way to lock the journal").arg(mode));
    QList<PreferencesStore::Change> changes{{SettingKeys::journalMode, mode}};
    if (mode == QLatin1String("own") && pin)
        changes += journalPinChanges(*pin, length);
    else
        changes.append({SettingKeys::journalPinLen, qint64(4)});
    changes.append({SettingKeys::journalSetup, true});
    write(changes);
    co_return;
}

QCoro::Task<> SettingsService::setJournalPin(QString pin, int length)
{
    write(journalPinChanges(pin, length));
    co_return;
}

bool SettingsService::checkJournalPin(const QString &pin) const
{
    if (journalMode() == QLatin1String("app"))
        return checkPin(pin);
    return matches(pin, SettingKeys::journalPinHash, SettingKeys::journalPinSalt);
}

} // namespace zelmo
