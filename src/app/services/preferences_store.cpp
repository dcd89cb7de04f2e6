#include "services/preferences_store.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/state_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <limits>

namespace zelmo {

namespace {

constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString:
        return value.toString();
    default:
        return QJsonArray::fromStringList(value.toStringList());
    }
}

// The stored value of a member, or an invalid QVariant for a kind the store
// does not keep (a decimal number, an object, null).
QVariant fromJson(const QJsonValue &json)
{
    if (json.isBool())
        return json.toBool();
    if (json.isString())
        return json.toString();
    if (json.isDouble()) {
        const QVariant number = json.toVariant();
        return number.typeId() == QMetaType::LongLong ? number : QVariant();
    }
    if (json.isArray()) {
        QStringList list;
        for (const QJsonValue &item : json.toArray()) {
            if (!item.isString())
                return {};
            list << item.toString();
        }
        return list;
    }
    return {};
}

} // namespace

QVariant PreferencesStore::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(value.toLongLong());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList();
    default:
        return {};
    }
}

void PreferencesStore::open(const QString &folder)
{
    if (!AppPaths::ensurePrivateDir(folder))
        throw AppError(QStringLiteral("Cannot create the data folder %1").arg(folder));
    const QString path = QDir(folder).filePath(fileName());
    m_values = readFile(path);
    m_path = path;
}

void PreferencesStore::checkOpen() const
{
    if (!isOpen())
        throw StateError(QStringLiteral("The settings are not loaded yet"));
}

QMap<QString, QVariant> PreferencesStore::readFile(const QString &path)
{
    QMap<QString, QVariant> values;
    QFile file(path);
    if (!file.exists())
        return values;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read the settings in %1: %2").arg(path, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(path, aside);
        Diag::quiet(QStringLiteral("services/preferences_store:damaged"),
                    FormatError(QStringLiteral("The settings file was not readable and was moved to %1").arg(aside)));
        return values;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromJson(it.value());
        if (value.isValid())
            values.insert(it.key(), value);
        else
            Diag::quiet(QStringLiteral("services/preferences_store:kind"),
                        FormatError(
                            QStringLiteral("The setting \"%1\" holds a kind of value that is not kept").arg(it.key())));
    }
    return values;
}

void PreferencesStore::save(const QMap<QString, QVariant> &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot save the settings to %1: %2").arg(m_path, file.errorString()));
    // The file holds PIN hashes and account facts: the user's alone, from
    // the first byte on.
    file.setPermissions(kPrivateFile);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot save the settings to %1: %2").arg(m_path, file.errorString()));
}

void PreferencesStore::commit(QMap<QString, QVariant> values)
{
    save(values);
    m_values = std::move(values);
}

QVariant PreferencesStore::value(const QString &key) const
{
    checkOpen();
    return m_values.value(key);
}

bool PreferencesStore::contains(const QString &key) const
{
    checkOpen();
    return m_values.contains(key);
}

QStringList PreferencesStore::keys() const
{
    checkOpen();
    return m_values.keys();
}

QMap<QString, QVariant> PreferencesStore::values() const
{
    checkOpen();
    return m_values;
}

void PreferencesStore::set(const QString &key, const QVariant &value)
{
    apply({{key, value}});
}

void PreferencesStore::remove(const QString &key)
{
    apply({{key, QVariant()}});
}

void PreferencesStore::apply(const QList<Change> &changes)
{
    checkOpen();
    QMap<QString, QVariant> next = m_values;
    for (const auto &[key, value] : changes) {
        if (key.isEmpty())
            throw FormatError(QStringLiteral("A setting needs a key"));
        if (!value.isValid()) {
            next.remove(key);
            continue;
        }
        const QVariant kept = normalized(value);
        if (!kept.isValid())
            throw FormatError(QStringLiteral("The setting \"%1\" cannot hold a value of kind %2")
                                  .arg(key, QString::fromLatin1(value.typeName())));
        next.insert(key, kept);
    }
    commit(std::move(next));
}

void PreferencesStore::replaceAll(const QMap<QString, QVariant> &values)
{
    checkOpen();
    QMap<QString, QVariant> next;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant kept = normalized(it.value());
        if (it.key().isEmpty() || !kept.isValid())
            throw FormatError(QStringLiteral("The setting \"%1\" cannot be stored").arg(it.key()));
        next.insert(it.key(), kept);
    }
    commit(std::move(next));
}

void PreferencesStore::clear()
{
    checkOpen();
    commit({});
}

void PreferencesStore::reload()
{
    checkOpen();
    m_values = readFile(m_path);
}

} // namespace zelmo
