#include "services/settings_service.h"

#include "core/app_paths.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "data/data_store.h"
#include "services/secret_hash.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString kDetectPayload = QStringLiteral("detect.p.");

const QStringList &wholeNumberKeys()
{
    static const QStringList keys = {
        QStringLiteral("weekStart"), QStringLiteral("journalPinLen"), QStringLiteral("journalGrace"),
        QStringLiteral("themeMode"), QStringLiteral("accent"),        QStringLiteral("motion"),
        QStringLiteral("snooze"),    QStringLiteral("autoLock"),
    };
    return keys;
}

const QStringList &trueFalseKeys()
{
    static const QStringList keys = {
        QStringLiteral("setupDone"), QStringLiteral("journalSetup"), QStringLiteral("rings"),
        QStringLiteral("haptics"),   QStringLiteral("sounds"),       QStringLiteral("followups"),
        QStringLiteral("lockOnTray"), QStringLiteral("hideNotif"),
    };
    return keys;
}

// The keys that are neither synced nor matched by a prefix.
constexpr const char *kOtherFixedKeys[] = {
    // local
    "failed", "startup", "tray", "bioApp", "bioJournal", "recap", "habitSnz", "detect.ids", "pinOffered",
    "tour.pending", "whatsNew.nav2", "rate.firstSeen",
    // device-only
    "exactAsked", "notifAsked", "text.bold", "tasks.order", "acct.email", "acct.name", "acct.id",
    "acct.skip", "cloud.first", "cloud.upSq", "cloud.format", "cloud.last", "cloud.applied", "cloud.got",
    "cloud.large", "cloud.blobs", "cloud.seen", "cloud.log", "cloud.dev", "gs.on", "gs.auto", "gs.sheet",
    "gs.rows", "gs.last", "gs.tabs", "gs.hash", "upd.web.at", "upd.web.later", "upd.web.build", "rem.last",
    "sync.dev", "sync.peers", "sync.declined", "sync.enabled", "sync.notify",
};

const QSet<QString> &otherFixedKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const char *key : kOtherFixedKeys)
            set.insert(QString::fromLatin1(key));
        return set;
    }();
    return keys;
}

bool isDigits(const QString &pin)
{
    return !pin.isEmpty()
        && std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void checkPinText(const QString &pin)
{
    if (!isDigits(pin))
        throw FormatError(QStringLiteral("A PIN is made of digits only"));
}

QCoro::Task<> putKv(QPointer<DataStore> store, QString key, QString value)
{
    if (!store)
        co_return;
    const QString table = QStringLiteral("kv");
    Row row{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    co_await store->put(table, std::move(row));
}

} // namespace

SettingsService::SettingsService(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

SettingsService::~SettingsService() = default;

// --- keys -----------------------------------------------------------------------

const QStringList &SettingsService::syncedKeys()
{
    static const QStringList keys = {
        QStringLiteral("name"),           QStringLiteral("nickname"),      QStringLiteral("appName"),
        QStringLiteral("callMeBy"),       QStringLiteral("greeting"),      QStringLiteral("currency"),
        QStringLiteral("weekStart"),      QStringLiteral("setupDone"),     QStringLiteral("pinHash"),
        QStringLiteral("pinSalt"),        QStringLiteral("secQ"),          QStringLiteral("secHint"),
        QStringLiteral("secSalt"),        QStringLiteral("secHash"),       QStringLiteral("journalSetup"),
        QStringLiteral("journalMode"),    QStringLiteral("journalPinLen"), QStringLiteral("journalPinHash"),
        QStringLiteral("journalPinSalt"), QStringLiteral("journalGrace"),  QStringLiteral("journalRemind"),
        QStringLiteral("themeMode"),      QStringLiteral("accent"),        QStringLiteral("motion"),
        QStringLiteral("rings"),          QStringLiteral("haptics"),       QStringLiteral("sounds"),
        QStringLiteral("followups"),      QStringLiteral("snooze"),        QStringLiteral("remindTone"),
        QStringLiteral("autoLock"),       QStringLiteral("lockOnTray"),    QStringLiteral("hideNotif"),
    };
    return keys;
}

const QStringList &SettingsService::identityKeys()
{
    static const QStringList keys = syncedKeys().mid(0, 21);
    return keys;
}

bool SettingsService::isSynced(const QString &key)
{
    return syncedKeys().contains(key);
}

bool SettingsService::isDeviceOnly(const QString &key)
{
    static const QStringList prefixes = {
        QStringLiteral("gs."),    QStringLiteral("acct."),  QStringLiteral("cloud."),
        QStringLiteral("upd."),   QStringLiteral("scan."),  QStringLiteral("tasks."),
        QStringLiteral("text."),  QStringLiteral("rem."),   QStringLiteral("sync."),
    };
    if (key == QLatin1String("exactAsked") || key == QLatin1String("notifAsked"))
        return true;
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&key](const QString &p) { return key.startsWith(p); });
}

bool SettingsService::isKnownKey(const QString &key)
{
    if (key.startsWith(kDetectPayload))
        return key.size() > kDetectPayload.size();
    if (key.startsWith(QLatin1String("sync.since.")))
        return key.size() > 11;
    return isSynced(key) || otherFixedKeys().contains(key);
}

// --- life cycle and raw access ------------------------------------------------------

QCoro::Task<> SettingsService::init(QString folder)
{
    m_store.open(folder.isEmpty() ? AppPaths::dataDir() : folder);
    co_return;
}

SettingsService::SyncedHook SettingsService::kvMirror(DataStore &store)
{
    QPointer<DataStore> target(&store);
    return [target](QString key, QString value) { return putKv(target, std::move(key), std::move(value)); };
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
    if (!mirrorSynced)
        return;
    for (const auto &[key, value] : changes)
        if (value.isValid())
            mirror(key, PreferencesStore::normalized(value));
}

QCoro::Task<> SettingsService::set(QString key, QVariant value)
{
    const QVariant kept = PreferencesStore::normalized(value);
    if (!kept.isValid() || kept.typeId() == QMetaType::QStringList)
        throw FormatError(QStringLiteral("The setting \"%1\" takes true/false, a whole number or a text").arg(key));
    write({{key, kept}});
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::removeKey(QString key)
{
    m_store.remove(key);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::reload()
{
    m_store.reload();
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::clearAll()
{
    m_store.clear();
    Q_EMIT changed();
    co_return;
}

QVariant SettingsService::value(const QString &key) const
{
    return m_store.value(key);
}

QString SettingsService::kvText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    default: return value.toString();
    }
}

QStringList SettingsService::keys() const
{
    return m_store.keys();
}

bool SettingsService::flag(const QString &key) const
{
    return boolean(key, false);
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

QString SettingsService::text(const QString &key, const QString &fallback) const
{
    return optionalText(key).value_or(fallback);
}

std::optional<QString> SettingsService::optionalText(const QString &key) const
{
    const QVariant v = m_store.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

qint64 SettingsService::integer(const QString &key, qint64 fallback) const
{
    return deviceInt(key).value_or(fallback);
}

int SettingsService::bounded(const QString &key, int fallback, int low, int high) const
{
    return int(std::clamp(integer(key, fallback), qint64(low), qint64(high)));
}

bool SettingsService::boolean(const QString &key, bool fallback) const
{
    const QVariant v = m_store.value(key);
    return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

// --- other devices and backups -----------------------------------------------------------

QCoro::Task<> SettingsService::applyRemote(QString key, QString text)
{
    if (!isSynced(key))
        co_return;
    QVariant value;
    if (wholeNumberKeys().contains(key)) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok, 10);
        value = ok ? number : qint64(0);
    } else if (trueFalseKeys().contains(key)) {
        value = text == QLatin1String("true");
    } else {
        value = text;
    }
    QList<PreferencesStore::Change> changes{{key, value}};
    // A PIN set on another device starts its own count of failed attempts.
    if (key == QLatin1String("pinHash"))
        changes.append({QStringLiteral("failed"), qint64(0)});
    write(changes, false);
    Q_EMIT changed();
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
    QMap<QString, QVariant> next;
    const QMap<QString, QVariant> current = m_store.values();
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
    Q_EMIT changed();
    co_return;
}

// --- typed reads ---------------------------------------------------------------------------

QString SettingsService::name() const { return text(QStringLiteral("name")); }
QString SettingsService::nickname() const { return text(QStringLiteral("nickname")); }
QString SettingsService::appName() const { return text(QStringLiteral("appName"), QStringLiteral("Zelmo")); }
QString SettingsService::callMeBy() const { return text(QStringLiteral("callMeBy"), QStringLiteral("nickname")); }
QString SettingsService::currency() const { return text(QStringLiteral("currency"), QStringLiteral("₹")); }
QString SettingsService::securityQuestion() const { return text(QStringLiteral("secQ")); }
QString SettingsService::securityHint() const { return text(QStringLiteral("secHint")); }
QString SettingsService::journalMode() const { return text(QStringLiteral("journalMode"), QStringLiteral("app")); }
QString SettingsService::recapDone() const { return text(QStringLiteral("recap")); }
QString SettingsService::acctEmail() const { return text(QStringLiteral("acct.email")); }
QString SettingsService::acctName() const { return text(QStringLiteral("acct.name")); }
QString SettingsService::acctId() const { return text(QStringLiteral("acct.id")); }
QString SettingsService::gsSheetId() const { return text(QStringLiteral("gs.sheet")); }
QString SettingsService::gsHash() const { return text(QStringLiteral("gs.hash")); }
std::optional<QString> SettingsService::taskOrder() const { return optionalText(QStringLiteral("tasks.order")); }

QString SettingsService::greetingTemplate() const
{
    return text(QStringLiteral("greeting"), QStringLiteral("Good {time}, {call}"));
}

QString SettingsService::journalReminder() const
{
    static const QRegularExpression shape(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString time = text(QStringLiteral("journalRemind"));
    return shape.match(time).hasMatch() ? time : QString();
}

int SettingsService::weekStart() const { return bounded(QStringLiteral("weekStart"), 1, 1, 7); }
int SettingsService::journalGraceMinutes() const { return bounded(QStringLiteral("journalGrace"), 0, 0, 120); }
int SettingsService::snoozeMinutes() const { return bounded(QStringLiteral("snooze"), 10, 1, 1440); }
int SettingsService::autoLockMinutes() const { return bounded(QStringLiteral("autoLock"), 5, 0, 1440); }
int SettingsService::accentIndex() const { return bounded(QStringLiteral("accent"), 0, 0, 7); }
int SettingsService::failedAttempts() const { return bounded(QStringLiteral("failed"), 0, 0, 1 << 30); }
qint64 SettingsService::gsRows() const { return integer(QStringLiteral("gs.rows"), 0); }
qint64 SettingsService::updWebAt() const { return integer(QStringLiteral("upd.web.at"), 0); }
qint64 SettingsService::updWebLater() const { return integer(QStringLiteral("upd.web.later"), 0); }
qint64 SettingsService::updWebBuild() const { return integer(QStringLiteral("upd.web.build"), 0); }

int SettingsService::journalPinLen() const
{
    // The journal's PIN pad has 4 or 6 digits; anything else would show a
    // pad on which the stored PIN can never be typed.
    return integer(QStringLiteral("journalPinLen"), 4) >= 6 ? 6 : 4;
}

int SettingsService::motionLevel() const
{
    return bounded(QStringLiteral("motion"), m_lowMemory ? 1 : 3, 0, 3);
}

bool SettingsService::hasPin() const { return !text(QStringLiteral("pinHash")).isEmpty(); }
bool SettingsService::journalSetupDone() const { return boolean(QStringLiteral("journalSetup"), false); }
bool SettingsService::ringsOn() const { return boolean(QStringLiteral("rings"), true); }
bool SettingsService::hapticsOn() const { return boolean(QStringLiteral("haptics"), true); }
bool SettingsService::soundsOn() const { return boolean(QStringLiteral("sounds"), false); }
bool SettingsService::followUpsOn() const { return boolean(QStringLiteral("followups"), true); }
bool SettingsService::hideNotifContent() const { return boolean(QStringLiteral("hideNotif"), false); }
bool SettingsService::lockOnTray() const { return boolean(QStringLiteral("lockOnTray"), true); }
bool SettingsService::startWithWindows() const { return boolean(QStringLiteral("startup"), false); }
bool SettingsService::minimizeToTray() const { return boolean(QStringLiteral("tray"), true); }
bool SettingsService::bioApp() const { return boolean(QStringLiteral("bioApp"), false); }
bool SettingsService::bioJournal() const { return boolean(QStringLiteral("bioJournal"), false); }
bool SettingsService::gsOn() const { return boolean(QStringLiteral("gs.on"), false); }
bool SettingsService::gsAuto() const { return boolean(QStringLiteral("gs.auto"), true); }

std::optional<bool> SettingsService::boldText() const
{
    const QVariant v = m_store.value(QStringLiteral("text.bold"));
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

SettingsService::ThemeMode SettingsService::themeMode() const
{
    switch (integer(QStringLiteral("themeMode"), 0)) {
    case 1: return ThemeMode::Light;
    case 2: return ThemeMode::Dark;
    default: return ThemeMode::System;
    }
}

const QList<QColor> &SettingsService::accentPalette()
{
    static const QList<QColor> palette = {
        QColor::fromRgba(0xFF007AFF), QColor::fromRgba(0xFF30B0C7), QColor::fromRgba(0xFFFF2D55),
        QColor::fromRgba(0xFFFF9500), QColor::fromRgba(0xFFAF52DE), QColor::fromRgba(0xFF34C759),
        QColor::fromRgba(0xFF5856D6), QColor::fromRgba(0xFFA2845E),
    };
    return palette;
}

QColor SettingsService::accent() const
{
    return accentPalette()[accentIndex()];
}

ReminderTone SettingsService::reminderTone() const
{
    return ReminderTone::named(text(QStringLiteral("remindTone")));
}

std::optional<QDateTime> SettingsService::gsLast() const
{
    const std::optional<qint64> ms = deviceInt(QStringLiteral("gs.last"));
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

QSet<QString> SettingsService::gsTabs() const
{
    const QStringList tabs = text(QStringLiteral("gs.tabs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QSet<QString>(tabs.cbegin(), tabs.cend());
}

// --- writers with a meaning of their own ------------------------------------------------------

QCoro::Task<> SettingsService::saveProfile(QString name, QString nickname)
{
    write({{QStringLiteral("name"), name}, {QStringLiteral("nickname"), nickname}});
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::completeSetup()
{
    return set(QStringLiteral("setupDone"), true);
}

QCoro::Task<> SettingsService::setBoldText(bool value)
{
    if (value == m_platformBold)
        m_store.remove(QStringLiteral("text.bold"));
    else
        m_store.set(QStringLiteral("text.bold"), value);
    Q_EMIT changed();
    co_return;
}

QString SettingsService::callName() const
{
    const QString chosen = callMeBy() == QLatin1String("name") ? name() : nickname();
    return chosen.isEmpty() ? name() : chosen;
}

QString SettingsService::greeting() const
{
    const int hour = m_clock.now().toLocalTime().time().hour();
    const QString word = hour < 12 ? QStringLiteral("morning")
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
    const QString stored = text(QStringLiteral("habitSnz"), QStringLiteral("{}"));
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
    m_store.set(QStringLiteral("habitSnz"), json);
    co_return;
}

std::optional<QString> SettingsService::detectPending(const QString &id) const
{
    return optionalText(kDetectPayload + id);
}

QCoro::Task<> SettingsService::setDetectPending(QString id)
{
    const QVariant stored = m_store.value(QStringLiteral("detect.ids"));
    QStringList ids = stored.typeId() == QMetaType::QStringList ? stored.toStringList() : QStringList();
    ids.removeAll(id);
    m_store.apply({{kDetectPayload + id, QVariant()}, {QStringLiteral("detect.ids"), ids}});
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
    write({{QStringLiteral("pinSalt"), salt},
           {QStringLiteral("pinHash"), SecretHash::hash(pin, salt)},
           {QStringLiteral("failed"), qint64(0)}});
    Q_EMIT changed();
    co_return;
}

bool SettingsService::checkPin(const QString &pin) const
{
    return matches(pin, QStringLiteral("pinHash"), QStringLiteral("pinSalt"));
}

bool SettingsService::verifyPin(const QString &pin)
{
    const bool match = checkPin(pin);
    try {
        m_store.set(QStringLiteral("failed"), qint64(match ? 0 : failedAttempts() + 1));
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
    write({{QStringLiteral("secQ"), security.question},
           {QStringLiteral("secHint"), security.hint},
           {QStringLiteral("secSalt"), salt},
           {QStringLiteral("secHash"), SecretHash::hash(answer, salt)}});
    Q_EMIT changed();
    co_return;
}

bool SettingsService::verifyAnswer(const QString &answer) const
{
    return matches(SecretHash::normalizedAnswer(answer), QStringLiteral("secHash"), QStringLiteral("secSalt"));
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
    return {{QStringLiteral("journalPinSalt"), salt},
            {QStringLiteral("journalPinHash"), SecretHash::hash(pin, salt)},
            {QStringLiteral("journalPinLen"), qint64(length)}};
}

} // namespace

QCoro::Task<> SettingsService::completeJournalSetup(QString mode, int length, std::optional<QString> pin)
{
    if (mode != QLatin1String("app") && mode != QLatin1String("own"))
        throw FormatError(QStringLiteral("\"%1\" is not a way to lock the journal").arg(mode));
    QList<PreferencesStore::Change> changes{{QStringLiteral("journalMode"), mode}};
    if (mode == QLatin1String("own") && pin)
        changes += journalPinChanges(*pin, length);
    else
        changes.append({QStringLiteral("journalPinLen"), qint64(4)});
    changes.append({QStringLiteral("journalSetup"), true});
    write(changes);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::setJournalPin(QString pin, int length)
{
    write(journalPinChanges(pin, length));
    Q_EMIT changed();
    co_return;
}

bool SettingsService::checkJournalPin(const QString &pin) const
{
    if (journalMode() == QLatin1String("app"))
        return checkPin(pin);
    return matches(pin, QStringLiteral("journalPinHash"), QStringLiteral("journalPinSalt"));
}
